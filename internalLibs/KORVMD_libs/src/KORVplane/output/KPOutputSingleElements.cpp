/*
 * Feeds the history writer with values of a fixed list of cells. The class owns the list and
 * leaves quantities, components and labels to OutputElementData, so an item is just a position in
 * the list.
 */
#include "KORVplane/output/KPOutputSingleElements.h"

#include "KORVplane/grid/KPElement.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleElements";

}  // namespace

OutputSingleElements::OutputSingleElements(Grid* grid, GridV* bedloadGrid, double startTime,
                                           double interval, std::string prefix, bool combined,
                                           int flushInterval, std::unique_ptr<ElementString> elements,
                                           const std::vector<std::string>& values, bool withBalanceTerms)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      elementString_(std::move(elements)),
      data_(grid, withBalanceTerms) {
  // The list is dereferenced without a further null check from here on.
  KORV_ASSERT(elementString_ != nullptr, unit, "elementString != nullptr");
  setValues(values);
  // Every requested quantity is tried on every cell now, so a missing state stops the construction
  // and not a later record.
  requireEach([this](std::size_t value) {
    for (const Element* cell : *elementString_) OutputElementData::require(value, *cell);
  });
}

double OutputSingleElements::getValue(std::size_t item, std::size_t value, std::size_t component) const {
  KORV_ASSERT(elementString_->size() > item, unit, "elementString_->size() > point_idx");
  return data_.getValue(*(*elementString_)[item], value, component);
}

std::string OutputSingleElements::getItemLabel(std::size_t item) const {
  KORV_ASSERT(elementString_->size() > item, unit, "elementString_->size() > ii");
  // The label carries the cell's external number, not its position in the list.
  return getTypeLabel() + "_" + std::to_string((*elementString_)[item]->getExternIdx());
}

}  // namespace KorvPlane
