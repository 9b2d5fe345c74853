/*
 * Computes the capacity of one class from the cube of the shear velocity and a transport function
 * of the scaled Shields ratio phi. Everything is related to the geometric mean diameter of the
 * mixture, which must be recorded first: prepareModifiers() stores it in the object for chain
 * calls, while updateModifiers() returns it for plane calls and the caller passes it back as
 * prepared. Both routes meet in capacity(), which gives no transport while that diameter is not
 * positive.
 */
#include "KORVroot/TransportParker.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/TransportWilcockCrowe.h"
#include "KorvException.h"
#include "physics/Bedload.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

double parkerTransportFunction(double phi) { return physics::parkerTransport(phi); }

TransportParker::TransportParker(const SedParameters& sedParameters, double hidingExponent)
    : TransportCapacity(sedParameters), hidingExponent_(hidingExponent) {
  factor_ = sedParameters.bedloadFactor * 0.00218 /
            (sedParameters.getS_Minus_1() * getSettings().gravity);
}

void TransportParker::prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                                       const std::vector<double>&) {
  // Each call overwrites the mean, so chain capacities must be asked for before the next soil is
  // prepared.
  geometricMean_ = geometricMeanOrNone(soil.getBedloadMixture());
  prepareEachModifier(element);
}

PlaneMixtureValues TransportParker::updateModifiers(PlaneElementInterface& element, const GrainMixture& mixture,
                                                    const HydraulicData&) const {
  // The mean travels in the return value, which keeps this method const and ties each value to its
  // own element instead of the shared geometricMean_.
  const PlaneMixtureValues prepared{geometricMeanOrNone(mixture)};
  updateEachModifier(element);
  return prepared;
}

template <typename Modify>
double TransportParker::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                                 std::size_t classIndex, double theta, double& thetaCritical,
                                 const HydraulicData& hydraulics, double geometricMean,
                                 Modify modify) const {
  // The floor is minThetaCritic instead of 0 because the value is a divisor in phiSgo. It is set
  // before the early return, so the caller gets it even without a mixture.
  thetaCritical =
      std::max(sedParameters_.minThetaCritic, modify(source.getValue(classIndex)));
  // No bed-load mixture has been recorded (no preparation yet, or no material): no transport.
  if (!(geometricMean > 0.0)) return 0.0;
  const double d = diameter(classIndex);
  // theta * d / geometricMean is the Shields value of the mean diameter: theta = 0.06, d = 0.02
  // and a mean of 0.01 give 0.12, and a critical value of 0.04 makes phiSgo 3.
  const double phiSgo = theta * d / geometricMean / thetaCritical;
  const double stdDev = mixture.calcStdDevMixture(geometricMean);
  KORV_ASSERT(!std::isnan(stdDev), "KORVroot/TransportParker", "");
  const physics::ParkerStrain<double> strain = physics::parkerStrain(phiSgo);
  // sigma divides the spread of the mixture in omega, so it is checked before parkerOmega() runs.
  KORV_ASSERT(strain.sigma != 0.0, "KORVroot/TransportParker",
              "failure in Parker: division by zero. soSgo = 0");
  const double omega = physics::parkerOmega(strain, stdDev);
  KORV_ASSERT(!std::isnan(omega), "KORVroot/TransportParker", "");
  // A negative exponent lowers phi for coarse classes and raises it for fine ones: with omega = 1,
  // phiSgo = 3, d twice the mean and exponent -0.1, phi is 3 * 0.933 = 2.8.
  const double phi = omega * phiSgo * std::pow(d / geometricMean, hidingExponent_);
  KORV_ASSERT(phi >= 0.0, "KORVroot/TransportParker",
              "failure in Parker. phi_i = " + KORVtools::toString(phi));
  // cf acts as the ratio of velocity to shear velocity: v = 2 and cf = 20 give 0.1, whose cube
  // scales the transport by 0.001.
  const double shearVelocity = hydraulics.v / hydraulics.cf;
  const double bedLoadQ = factor_ * physics::parkerTransport(phi) * std::pow(shearVelocity, 3.0);
  KORV_ASSERT(bedLoadQ >= 0.0, "KORVroot/TransportParker", "");
  KORV_ASSERT(!std::isnan(bedLoadQ), "KORVroot/TransportParker", "");
  return bedLoadQ;
}

double TransportParker::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                         const GrainMixture& mixture,
                                         const HydraulicData& hydraulics, std::size_t classIndex,
                                         double theta, double& thetaCritical, double bedSlope,
                                         double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  hydraulics, geometricMean_,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

double TransportParker::getCapacityPlane(PlaneElementInterface& element,
                                         const GrainMixture& mixture,
                                         const HydraulicData& hydraulics,
                                         const PlaneMixtureValues& prepared, std::size_t classIndex,
                                         double theta, double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  hydraulics, prepared.geometricMean,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
