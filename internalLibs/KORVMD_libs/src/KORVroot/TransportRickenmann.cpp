/*
 * Computes single-class bed load from theta, its critical value, the Froude number and a fixed
 * grain-size ratio. The chain and plane calls read the class critical value from the element
 * unmodified, report it through thetaCritical, and share capacity() for the rest.
 */
#include "KORVroot/TransportRickenmann.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "physics/Bedload.h"

#include <cmath>

namespace Korvella {

TransportRickenmann::TransportRickenmann(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters) {
  requireSingleGrainClass(
      "The 'rickenmann' transport formula cannot be used for multiple grain simulations!\n"
      "Please choose a suitable transport formula and restart the KORVELLA.");
  factor_ = sedParameters.bedloadFactor;
  // Read once here, so capacity() relies on the ratio being positive without testing it on each
  // call.
  ratio_ = sedParameters.getD90D30Ratio();
  (void)KORVMD_INPUT_CHECK(ratio_ > 0.0, "d90/d30 <= 0, there is something wrong.");
}

double TransportRickenmann::capacity(std::size_t classIndex, double theta, double thetaCritical,
                                     const HydraulicData& hydraulics) const {
  // Depth is a divisor in the Froude number, so a dry section returns 0 first. The negated test
  // also catches a NaN depth. thetaCritical has already been set by the caller at this point.
  if (!(hydraulics.h > 1e-15)) return 0.0;
  const double g = getSettings().gravity;
  // For example v = 2 and h = 0.5 with g = 9.81 give 2 / 2.21 = 0.90.
  const double froude = hydraulics.v / std::sqrt(g * hydraulics.h);
  const double d = diameter(classIndex);
  // g and d^1.5 enter here, as factor_ holds only the bed load factor.
  return factor_ * physics::rickenmann(theta, thetaCritical, froude, ratio_) *
         std::sqrt(g * d * d * d);
}

double TransportRickenmann::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                             const GrainMixture&, const HydraulicData& hydraulics,
                                             std::size_t classIndex, double theta,
                                             double& thetaCritical, double, double) const {
  thetaCritical = crossSection.getElement().getThetaCritical().getValue(classIndex);
  return capacity(classIndex, theta, thetaCritical, hydraulics);
}

double TransportRickenmann::getCapacityPlane(PlaneElementInterface& element, const GrainMixture&,
                                             const HydraulicData& hydraulics, const PlaneMixtureValues&,
                                             std::size_t classIndex, double theta,
                                             double& thetaCritical) const {
  thetaCritical = element.getThetaCritical().getValue(classIndex);
  return capacity(classIndex, theta, thetaCritical, hydraulics);
}

}  // namespace Korvella
