/*
 * Shares one suspended discharge among a list of cells by area and keeps account of what they
 * took. The constructor claims each cell by hanging a SourceSlkSusp on its suspension record.
 * prepareStep then sets the area that rateOf divides by, so it has to run before the cells ask for
 * their rates, and updateBalance afterwards sums the rates found in the cell records.
 */
#include "KORVplane/suspension/KPExternalSourceSusp.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPStrings.h"

#include <algorithm>

namespace KorvPlane {

ExternalSourceSusp::ExternalSourceSusp(Grid& grid, const std::vector<int>& elementNumbers, double hMin,
                                       Korvella::BoundarySerie& serie, const Korvella::GrainMixture& mixture,
                                       std::size_t grainClasses)
    : ExternalSource(hMin, &serie), mixture_(mixture), classValues_(grainClasses, 0.0) {
  createElementString(grid, elementNumbers);
  for (Element* cell : *elementString_) {
    TmpVarElemSusp& record = *cell->getSuspensionValues();
    if (record.sourceSlk_ != nullptr) {
      Korvella::getMessageReporter().report(
          1, "The element with number " + std::to_string(cell->getExternIdx()) +
                 " is affected by more than one external sources for suspension!\nOnly ONE external source per element "
                 "is allowed. Please fix the input file. ");
      continue;
    }
    // The share refers back to this object, so the source must live as long as the cells may ask
    // it.
    record.sourceSlk_ = std::make_unique<SourceSlkSusp>(*this);
    cells_.push_back(cell);
  }
}

void ExternalSourceSusp::prepareStep() {
  area_ = 0.0;
  // Leaving the area at 0 is what switches the source off: rateOf then returns 0 before it
  // divides.
  if (getCurrentValue() < 0.0) return;
  for (const Element* cell : cells_) area_ += cell->getArea();
}

double ExternalSourceSusp::rateOf(std::size_t i, const Element& cell) const {
  if (!(area_ > 0.0)) return 0.0;
  // With cells of area 2 and 6, a discharge of 4 and a fraction of 0.5 the rates are 0.5 and 1.5,
  // together 2.
  return cell.getArea() / area_ * getCurrentValue() * mixture_[i];
}

void ExternalSourceSusp::updateBalance(double dt) {
  balanceTotal_ = 0.0;
  std::fill(classValues_.begin(), classValues_.end(), 0.0);
  for (const Element* cell : cells_) {
    const TmpVarElemSusp& record = *cell->getSuspensionValues();
    balanceTotal_ += record.totalSlks_ * dt;
    for (std::size_t k = 0; k < record.Slks_.size() && k < classValues_.size(); ++k)
      classValues_[k] += record.Slks_[k] * dt;
  }
}

}  // namespace KorvPlane
