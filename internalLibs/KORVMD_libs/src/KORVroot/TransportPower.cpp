#include "KORVroot/TransportPower.h"

#include "KORVroot/SedParameters.h"

#include <cmath>

namespace Korvella {

TransportPower::TransportPower(const SedParameters& sedParameters, PlaneElementInterface* element,
                               double a, double b)
    : TransportCapacity(sedParameters, element), exponent_(b) {
  requireSingleGrainClass(
      "The PowerLaw-formula cannot be used for multiple grain computations.\nPlease choose a "
      "suitable transport formula and restart the program.");
  factor_ = sedParameters.bedloadFactor * a;
}

double TransportPower::getCapacityChain(ChainCrossSectionInterface&, const GrainMixture&,
                                        const HydraulicData& hydraulics, std::size_t, double,
                                        double&, double, double) const {
  return factor_ * std::pow(hydraulics.v, exponent_);
}

double TransportPower::getCapacityPlane(PlaneElementInterface&, const GrainMixture&,
                                        const HydraulicData& hydraulics, std::size_t, double,
                                        double&) const {
  return factor_ * std::pow(hydraulics.v, exponent_);
}

}  // namespace Korvella
