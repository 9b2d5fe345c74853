/*
 * Computes the bed-load capacity of a grain class from the cube of the shear velocity and a
 * transport function of the stress ratio. The geometric mean diameter of the mixture has to be
 * known first. On the chain it is kept in the object, so the preparation for an element must come
 * before its capacity calls. On the plane it travels in the returned values, and the object is not
 * changed.
 */
#include "KORVroot/TransportWilcockCrowe.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "physics/Bedload.h"
#include "physics/Hiding.h"
#include "physics/Shields.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

double geometricMeanOrNone(const GrainMixture& mixture) {
  return mixture.hasMaterial() ? mixture.getGeometricMeanDiameter() : 0.0;
}

double wilcockCroweTransportFunction(double phi) { return physics::wilcockCroweTransport(phi).value; }

TransportWilcockCrowe::TransportWilcockCrowe(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters) {
  // Gives F / ((s - 1) g), which capacity multiplies by W and u*^3.
  factor_ = sedParameters.bedloadFactor / (sedParameters.getS_Minus_1() * getSettings().gravity);
}

void TransportWilcockCrowe::prepareModifiers(ChainElementInterface&, const SoilDescription& soil,
                                             const std::vector<double>&) {
  // Each call overwrites the previous mean, so all classes of one element have to be evaluated
  // before the next element is prepared.
  geometricMean_ = geometricMeanOrNone(soil.getBedloadMixture());
}

PlaneMixtureValues TransportWilcockCrowe::updateModifiers(PlaneElementInterface&, const GrainMixture& mixture,
                                                          const HydraulicData&) const {
  return {geometricMeanOrNone(mixture)};
}

double TransportWilcockCrowe::capacity(const GrainMixture& mixture, std::size_t classIndex,
                                       const HydraulicData& hydraulics, double geometricMean,
                                       double& thetaCritical) const {
  // Set before the early return below, so the caller receives a critical value even when there is
  // no transport. The negated comparison also turns away a NaN mean diameter.
  thetaCritical = std::max(sedParameters_.minThetaCritic,
                           physics::wilcockCroweReferenceShields(mixture.getSandFraction()));
  // No bed-load mixture has been recorded (no preparation yet, or no material): no transport.
  if (!(geometricMean > 0.0)) return 0.0;
  const double d = diameter(classIndex);
  // Here cf acts as the ratio of flow velocity to shear velocity and must not be zero: v = 1.5 and
  // cf = 15 give u* = 0.1.
  const double shearVelocity = hydraulics.v / hydraulics.cf;
  // The Shields value is formed with the mean diameter, not with that of the class; the class
  // enters only through d / d_g in the reference value below.
  const double theta = physics::shieldsParameter(
      shearVelocity * shearVelocity, sedParameters_.getS_Minus_1() * getSettings().gravity,
      geometricMean);
  const double phi =
      theta / physics::wilcockCroweClassReference(thetaCritical, d / geometricMean);
  return physics::wilcockCroweTransport(phi).value * factor_ * std::pow(shearVelocity, 3.0);
}

double TransportWilcockCrowe::getCapacityChain(ChainCrossSectionInterface&,
                                               const GrainMixture& mixture,
                                               const HydraulicData& hydraulics,
                                               std::size_t classIndex, double,
                                               double& thetaCritical, double, double) const {
  return capacity(mixture, classIndex, hydraulics, geometricMean_, thetaCritical);
}

double TransportWilcockCrowe::getCapacityPlane(PlaneElementInterface&, const GrainMixture& mixture,
                                               const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                                               std::size_t classIndex, double,
                                               double& thetaCritical) const {
  return capacity(mixture, classIndex, hydraulics, prepared.geometricMean, thetaCritical);
}

}  // namespace Korvella
