/*
 * Computes the transport of one class of a mixture from the Shields value of the mean diameter,
 * then weights it by how coarse the class is against that mean. Chain and plane calls share the
 * capacity() template and pass their own modifier as a lambda, so the order of correction,
 * modification and clamping is the same for both. No state changes after construction; the mixture
 * is read afresh on each call.
 */
#include "KORVroot/TransportMPMH.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"
#include "physics/Bedload.h"
#include "physics/Hiding.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

double hunzikerHidingExponent(double thetaMean) { return physics::hunzikerHidingExponent(thetaMean); }

double hunzikerSurfaceRatio(double thetaMean) { return physics::hunzikerSurfaceRatio(thetaMean); }

TransportMPMH::TransportMPMH(const SedParameters& sedParameters,
                             double hidingExponent)
    : TransportCapacity(sedParameters), hidingExponent_(hidingExponent) {
  factor_ = sedParameters.bedloadFactor * physics::hunzikerCoefficient *
            std::sqrt(sedParameters.getS_Minus_1() * getSettings().gravity);
}

template <typename Modify>
double TransportMPMH::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                               std::size_t classIndex, double theta, double& thetaCritical,
                               Modify modify) const {
  const double dms = mixture.getMeanDiameter();
  KORV_ASSERT(dms > 0.0, "KORVroot/TransportMPMH", "");
  const double d = diameter(classIndex);
  // The Shields value goes with 1/d, so this rescales the class value to the mean diameter: theta
  // = 0.05 at d = 0.02 with dms = 0.01 gives 0.1.
  const double thetaMean = theta * d / dms;
  // Values at or below -1e10 mean "not set", so a given exponent of 0 or a negative one is still
  // taken as it is.
  const double exponent =
      hidingExponent_ > -1e10 ? hidingExponent_ : physics::hunzikerHidingExponent(thetaMean);
  const double surfaceFactor = physics::hunzikerCriticalFactor(thetaMean);

  double meanCritical;
  // The critical value belongs to the mean diameter, not to class i. A constant source therefore
  // gives its entry 0 for any class, and otherwise the curve is evaluated at dms, with the
  // multiplier applied here because getValue() is bypassed.
  if (source.isConstant()) {
    meanCritical = source.getValue(0);
  } else {
    const double dStar = dms * sedParameters_.getDStarFactor();
    meanCritical = source.getMultiplier() * (source.usesVanRijn() ? thetaCriticalVanRijn(dStar)
                                                                  : thetaCriticalYalin(dStar));
  }
  KORV_ASSERT(meanCritical >= 0.0, "KORVroot/TransportMPMH",
              "ASSERT: theta ctritical is: " + KORVtools::toString(meanCritical) +
                  " dms = " + KORVtools::toString(dms) + " dmu = 0");
  // This value compares with thetaMean, not with the class theta, and it is handed back without
  // the hiding factor.
  thetaCritical = std::max(0.0, modify(surfaceFactor * meanCritical));
  const double hiding = physics::hunzikerHidingFactor(d / dms, exponent);
  // Hiding multiplies both sides of the excess, so it scales the amount but leaves the threshold
  // at thetaMean = thetaCritical. The size scale is dms^1.5, not d^1.5.
  return factor_ * std::sqrt(dms * dms * dms) *
         physics::excessPower(hiding * thetaMean, hiding * thetaCritical,
                              physics::meyerPeterMuellerExponent)
             .value;
}

double TransportMPMH::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                       const GrainMixture& mixture, const HydraulicData&,
                                       std::size_t classIndex, double theta,
                                       double& thetaCritical, double bedSlope, double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

double TransportMPMH::getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                                       const HydraulicData&,
                                       const PlaneMixtureValues&, std::size_t classIndex, double theta,
                                       double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
