/*
 * Feeds the history writer with values at a fixed, non-empty list of mesh nodes. The class owns
 * the list and passes each request to OutputNodeData together with the node at the item's
 * position.
 */
#include "KORVplane/output/KPOutputSingleNodes.h"

#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleNodes";

}  // namespace

OutputSingleNodes::OutputSingleNodes(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters,
                                     double startTime, double interval, std::string prefix, bool combined,
                                     int flushInterval, std::unique_ptr<NodeString> nodes,
                                     const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, sedimentParameters, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      nodeString_(std::move(nodes)),
      data_(bedloadGrid, sedimentParameters) {
  // The null check has to precede the call of empty().
  KORV_ASSERT(nodeString_ != nullptr, unit, "nodeString != nullptr");
  // getTypeLabel reads the first and last node, which an empty list does not have.
  if (nodeString_->empty()) korv::fail("A node_history needs at least one node in node_ids.");
  setValues(values);
  // A quantity is checked once for the model as a whole, not node by node.
  requireEach([this](std::size_t value) { data_.require(value); });
}

void OutputSingleNodes::prepareValue(std::size_t value) {
  // Preparation is done per node, so one call covers a single quantity at all items.
  for (const Korvella::Node* node : *nodeString_) data_.prepareValue(*node, value);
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
  // First and last follow the list's order, not the numbers: nodes 7, 3, 9 give "nd_7_to_nd_9".
  return "nd_" + std::to_string(nodeString_->front()->number) + "_to_nd_" + std::to_string(nodeString_->back()->number);
}

}  // namespace KorvPlane
