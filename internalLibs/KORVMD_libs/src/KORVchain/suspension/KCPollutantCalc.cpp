// The pollutant calculus: the element balance without exchange with the bed. Negative values
// stay; only magnitudes below 1e-200 become 0. Under Holly-Preissmann only the total moves.
#include "KORVchain/suspension/KCAdvecDiffCalc.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCCalculusSedBase.h"

#include <cmath>

namespace KorvChain {

namespace {

// A NaN fails the comparison and passes through unchanged.
double flushTiny(double value) { return std::fabs(value) < 1e-200 ? 0.0 : value; }

}  // namespace

// The balance in updateElements uses the source terms, so they are evaluated first.
int PollutantCalc::runStep(double dt) {
  if (schemeType_ == typeHolly) predictHollyPreissmannEdges(dt);
  sweepEdgeFluxes(dt);
  if (schemeType_ == typeMdpm) prepareDownstreamEdge();
  evaluateExternalSources(dt);
  updateElements(dt);
  finishStep();
  return 0;
}

void PollutantCalc::updateElements(double dt) {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    Element& element = grid_.getElement(i);
    SuspendedVar& state = element.susp_;
    const double area = element.consVar_.area_;
    // Skips a dry element, whose volume dx * area would be a zero divisor; its new values stay as
    // they were.
    if (area == 0.0) continue;
    const double dx = element.length_;
    double advected = 0.0;
    double diffusive = 0.0;
    totalTerms(element, dt, advected, diffusive);
    // Old volume minus net outflow plus sources, spread over the new volume. With dx = 100, old
    // area 10, C = 0.001, net outflow 0.2, a source of 0.01 over dt = 10 and new area 9: (1 - 0.2
    // + 0.1) / 900 = 0.001.
    state.totalCNew_ = flushTiny((dx * state.areaOld_ * state.totalC_ - advected - diffusive +
                                  dt * state.sumExternalSources_) /
                                 (dx * area));
    state.suspendedVolume_ = state.totalCNew_ * dx * area;
    if (schemeType_ == typeHolly) continue;
    for (std::size_t k = 0; k < numClasses_; ++k) {
      double advectedUp = 0.0, advectedDown = 0.0, diffusiveUp = 0.0, diffusiveDown = 0.0;
      classTerms(element, k, dt, advectedUp, advectedDown, diffusiveUp, diffusiveDown);
      const double c = flushTiny((state.classC_[k] * dx * area - (advectedDown - advectedUp) -
                                  (diffusiveDown - diffusiveUp) +
                                  dt * state.externalSources_[k]) /
                                 (dx * area));
      state.classCNew_[k] = c;
      // A total of 0 gives fraction 0 instead of a division by zero; c = 0.0002 in a total of
      // 0.001 gives 0.2.
      state.fractionsNew_[k] = state.totalCNew_ != 0.0 ? c / state.totalCNew_ : 0.0;
    }
    // Placed after the class loop, when each class has its new concentration and fraction.
    CalculusSedBase::normaliseSuspendedFractions(element);
    rescaleClassConcentrations(element);
  }
  // The balance above needs the previous area, so it is replaced only afterwards, for dry elements
  // as well.
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    grid_.getElement(i).susp_.areaOld_ = grid_.getElement(i).consVar_.area_;
}

}  // namespace KorvChain
