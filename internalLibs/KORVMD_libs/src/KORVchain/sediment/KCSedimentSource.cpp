/*
 * Works out what a bed exchanges with the suspended load above it and with the soil below it. The
 * quick source collects the element's critical Shields value and exchange state and leaves the
 * rate to its ExchangeRate. SourceSfk turns the shift of the control volume's lower boundary into
 * solid material of one class, using the top layer's mixture or, if layers were erased, that of
 * the soil passed.
 */
#include "KORVchain/sediment/KCSedimentSource.h"

#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ThetaCritical.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

// perClassValue: the diameter of the class [m].
double SourceSkQuick::getSource(std::size_t classIndex, double perClassValue, Element& element,
                                double dt, double, bool) {
  const double thetaCritical = element.sediment_.getThetaCritical().getValue(classIndex);
  const ExchangeState state = exchangeStateOf(element, classIndex, thetaCritical);
  return rate_->computeExchange(classIndex, perClassValue, state, dt, parameters_, minWaterDepth_,
                                element.susp_.transportTypeFactors_[classIndex]);
}

double SourceSfk::computeLowerBoundaryFlux(const SoilDescription& soil, std::size_t classIndex,
                                           double oldLowerBoundary,
                                           const ErasedLayers& erased) const {
  double fraction = 0.0;
  if (erased.empty()) {
    if (soil.layers_.empty()) return 0.0;
    fraction = soil.layers_.front()->getMixture()[classIndex];
  } else {
    Korvella::getMessageReporter().report(2, "Attention: Layer is erased!!! ");
    std::vector<const Korvella::SoilLayer*> passed;
    for (const auto& layer : erased) passed.push_back(layer.get());
    const double bottom = soil.controlVolume_->getLowerBoundary();
    if (!soil.layers_.empty())
      KORV_ASSERT(passed.back()->getValue() - bottom >= 0.0, "KORVchain/sediment/KCSedimentSource",
                  "heightLossErodedLayer >= 0.0");
    std::vector<double> weighted(passed.front()->getMixture().size(), 0.0);
    const double sum = Korvella::passedSoil(oldLowerBoundary, passed,
                                            soil.layers_.empty() ? nullptr : soil.layers_.front().get(), bottom,
                                            weighted);
    // The fraction is the class's part of the passed total, so a total near zero returns early
    // instead of being divided by.
    if (std::fabs(sum) <= 1e-6) return 0.0;
    fraction = weighted.at(classIndex) / sum;
  }
  if (fraction == 0.0) return 0.0;
  // A sinking boundary takes material in: from 9.50 to 9.40 with 0.6 solid share and fraction 0.5
  // gives 0.03 m.
  return -(soil.controlVolume_->getLowerBoundary() - oldLowerBoundary) *
         parameters_.getOneMinusPorosity() * fraction;
}

}  // namespace KorvChain
