#include "KORVplane/output/KPOutputSingleNodes.h"

#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleNodes";

}  // namespace

OutputSingleNodes::OutputSingleNodes(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                                     std::string prefix, bool combined, int flushInterval,
                                     std::unique_ptr<NodeString> nodes, const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      nodeString_(std::move(nodes)),
      data_(bedloadGrid, nullptr) {
  KORV_ASSERT(nodeString_ != nullptr, unit, "nodeString != nullptr");
  if (nodeString_->empty()) korv::fail("A node_history needs at least one node in node_ids.");
  setValues(values);
  requireAvailable(OutputNodeData::isAvailable, "node");
  for (const std::vector<std::size_t>* list : {&valueIdx_, &trackValueIdx_})
    for (const std::size_t value : *list) data_.require(value);
}

double OutputSingleNodes::getValue(std::size_t item, std::size_t value, std::size_t component) const {
  KORV_ASSERT(nodeString_->size() > item, unit, "nodeString_->size() > point_idx");
  return data_.getValue(*(*nodeString_)[item], value, component);
}

std::string OutputSingleNodes::getItemLabel(std::size_t item) const {
  KORV_ASSERT(nodeString_->size() > item, unit, "nodeString_->size() > ii");
  return "nd_" + std::to_string((*nodeString_)[item]->number);
}

std::string OutputSingleNodes::getTypeLabel() const {
  return "nd_" + std::to_string(nodeString_->front()->number) + "_to_nd_" + std::to_string(nodeString_->back()->number);
}

}  // namespace KorvPlane
