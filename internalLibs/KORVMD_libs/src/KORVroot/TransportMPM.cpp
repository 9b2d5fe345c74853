/*
 * Computes bed load for a single grain class from the excess of theta over a critical value. The
 * constructor folds what depends on neither flow nor diameter into factor_, so a call only
 * multiplies in the excess power and d^1.5. The chain and plane entry points differ in the
 * modifier they apply to the class critical value; both hand the result back through thetaCritical
 * and end in the same capacity().
 */
#include "KORVroot/TransportMPM.h"

#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "physics/Bedload.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

TransportMPM::TransportMPM(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters), exponent_(sedParameters.bedloadExponent) {
  requireSingleGrainClass(
      "The 'mpm' bed load formula cannot be used for multiple grain classes!\nPlease choose "
      "another bed load formula (e.g. 'mpm_multi') and restart KORVELLA.");
  factor_ = sedParameters.bedloadFactor * physics::meyerPeterMuellerCoefficient *
            std::sqrt(sedParameters.getS_Minus_1()) * getSettings().sqrtGravity;
}

double TransportMPM::capacity(std::size_t classIndex, double theta, double thetaCritical) const {
  const double d = diameter(classIndex);
  // With F = 1, s - 1 = 1.65, g = 9.81 and coefficient 8, factor_ is about 32.2; d = 0.01 gives
  // d^1.5 = 0.001, and theta = 0.1 over 0.047 with exponent 1.5 gives 0.0122, so about 3.9e-4.
  return factor_ * physics::excessPower(theta, thetaCritical, exponent_).value * std::sqrt(d * d * d);
}

double TransportMPM::getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture&,
                                      const HydraulicData&, std::size_t classIndex, double theta,
                                      double& thetaCritical, double bedSlope, double) const {
  ChainElementInterface& element = crossSection.getElement();
  // The modifier can lower the value below zero, so it is clamped before both the caller and
  // capacity() see it.
  thetaCritical = std::max(
      0.0, modifiedChain(element, bedSlope, element.getThetaCritical().getValue(classIndex)));
  return capacity(classIndex, theta, thetaCritical);
}

double TransportMPM::getCapacityPlane(PlaneElementInterface& element, const GrainMixture&,
                                      const HydraulicData&,
                                      const PlaneMixtureValues&, std::size_t classIndex, double theta,
                                      double& thetaCritical) const {
  thetaCritical = std::max(0.0, modifiedPlane(element, classIndex,
                                              element.getThetaCritical().getValue(classIndex),
                                              theta));
  return capacity(classIndex, theta, thetaCritical);
}

}  // namespace Korvella
