#include "KORVplane/output/KPOutputSingleNodes.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleNodes";
enum Value : std::size_t { z_node = 2, deltaz = 3 };

bool isOffered(std::size_t value) { return value == z_node || value == deltaz; }

}  // namespace

OutputSingleNodes::OutputSingleNodes(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                                     std::string prefix, bool combined, int flushInterval,
                                     std::unique_ptr<NodeString> nodes, const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      nodeString_(std::move(nodes)) {
  KORV_ASSERT(nodeString_ != nullptr, unit, "nodeString != nullptr");
  if (nodeString_->empty()) korv::fail("A node_history needs at least one node in node_ids.");
  setValues(values);
  requireAvailable(isOffered, "node");
  for (const std::vector<std::size_t>* list : {&valueIdx_, &trackValueIdx_})
    for (const std::size_t value : *list)
      if (value == deltaz && gridV_ == nullptr)
        korv::fail("The node value 'deltaz' needs the bed-load grid of a MORPHOLOGY block.");
}

double OutputSingleNodes::getValue(std::size_t item, std::size_t value, std::size_t) const {
  KORV_ASSERT(nodeString_->size() > item, unit, "nodeString_->size() > point_idx");
  const Korvella::Node& node = *(*nodeString_)[item];
  if (value == z_node) return node.z;
  KORV_ASSERT(value == deltaz, unit, "unhandled value type " + std::to_string(value));
  const ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "element != nullptr");
  return node.z - element->getInitZ();
}

std::string OutputSingleNodes::getValueLabel(std::size_t value, std::size_t) const {
  KORV_ASSERT(isOffered(value), unit, "unhandled value index");
  return value == z_node ? "z_node" : "deltaz";
}

std::vector<std::string> OutputSingleNodes::getValueNames() const {
  return Korvella::OutputAllBaseInfo::nodeValueNames();
}

std::string OutputSingleNodes::getItemLabel(std::size_t item) const {
  KORV_ASSERT(nodeString_->size() > item, unit, "nodeString_->size() > ii");
  return "nd_" + std::to_string((*nodeString_)[item]->number);
}

std::string OutputSingleNodes::getTypeLabel() const {
  return "nd_" + std::to_string(nodeString_->front()->number) + "_to_nd_" + std::to_string(nodeString_->back()->number);
}

}  // namespace KorvPlane
