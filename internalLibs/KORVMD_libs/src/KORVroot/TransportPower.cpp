/*
 * Computes bed load from the flow velocity alone, so the chain and plane calls both reduce to one
 * capacity() that needs neither element, mixture nor Shields value. The coefficient a is merged
 * into factor_ at construction, and b is kept as the exponent.
 */
#include "KORVroot/TransportPower.h"

#include "KORVroot/SedParameters.h"
#include "physics/Bedload.h"

#include <cmath>

namespace Korvella {

TransportPower::TransportPower(const SedParameters& sedParameters,
                               double a, double b)
    : TransportCapacity(sedParameters), exponent_(b) {
  requireSingleGrainClass(
      "The PowerLaw-formula cannot be used for multiple grain computations.\nPlease choose a "
      "suitable transport formula and restart the program.");
  factor_ = sedParameters.bedloadFactor * a;
}

double TransportPower::capacity(const HydraulicData& hydraulics) const {
  // The magnitude is used, so reversed flow carries the same load: factor_ = 0.001, b = 3 and v =
  // -2 give 0.008.
  return factor_ * physics::excessPower(std::fabs(hydraulics.v), 0.0, exponent_).value;
}

// thetaCritical is left as the caller passed it.
double TransportPower::getCapacityChain(ChainCrossSectionInterface&, const GrainMixture&,
                                        const HydraulicData& hydraulics, std::size_t, double,
                                        double&, double, double) const {
  return capacity(hydraulics);
}

double TransportPower::getCapacityPlane(PlaneElementInterface&, const GrainMixture&,
                                        const HydraulicData& hydraulics, const PlaneMixtureValues&, std::size_t, double,
                                        double&) const {
  return capacity(hydraulics);
}

}  // namespace Korvella
