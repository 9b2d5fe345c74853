/*
 * Computes single-class bed load from slope and unit discharge instead of theta, which both entry
 * points ignore. The class critical value is first corrected for the bed slope, then turned into a
 * critical slope, and the slope in excess of it drives the transport. Slopes are negative downhill
 * throughout. The free functions for slope, correction and transport are not tied to the class, so
 * other slope-based formulas can use them.
 */
#include "KORVroot/TransportSmartJaeggi.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"
#include "physics/Bedload.h"
#include "physics/Shields.h"

#include <cmath>

namespace Korvella {

// Projects the bed gradient on the flow direction: velocity (3, 4) and gradient (-0.01, 0) give
// -0.03 / 5 = -0.006, a bed falling along the flow.
double planeSlopeAlongFlow(const PlaneElementInterface& element) {
  return (element.getVelocityU() * element.getBedGradientX() +
          element.getVelocityW() * element.getBedGradientY()) /
         element.getSpeed();
}

double slopeCorrectedThetaCritical(double thetaCritical0, double slope, double tanRepose) {
  const double thetaCritical =
      physics::smartJaeggiCriticalShields(thetaCritical0, slope, tanRepose);
  // A value differs from itself only when it is NaN, so this stops on NaN and not on a negative
  // value.
  KORV_ASSERT(thetaCritical == thetaCritical, "KORVroot/TransportSmartJaeggi",
              "theta_critic is negativ: " + KORVtools::toString(thetaCritical));
  return thetaCritical;
}

double smartJaeggiTransport(double coefficient, double transportSlope, double criticalSlope,
                            const HydraulicData& hydraulics) {
  // The minus sign turns a downhill slope into a positive drive: slope -0.05 with critical slope
  // 0.02 leaves 0.03, while an uphill slope of 0.01 gives -0.03 and so no transport.
  return physics::smartJaeggi(coefficient, transportSlope, -transportSlope - criticalSlope,
                              hydraulics.h * hydraulics.v)
      .value;
}

TransportSmartJaeggi::TransportSmartJaeggi(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters), useEnergySlope_(sedParameters.useEnergySlope) {
  requireSingleGrainClass(
      "The 'smartjaeggi' transport formula cannot be used for multiple grain simulations!\n"
      "Please choose 'smartjaeggi_multi' or another suitable transport formula and restart the "
      "KORVELLA.");
  factor_ = sedParameters.bedloadFactor * 4.0 / sedParameters.getS_Minus_1();
  const double ratio = sedParameters.getD90D30Ratio();
  (void)KORVMD_INPUT_CHECK(ratio > 0.0, "d90/d30 <= 0, there is something wrong.");
  // A ratio of 1 leaves the transport unchanged, and a ratio of 32 doubles it.
  ratioFactor_ = std::pow(ratio, 0.2);
}

double TransportSmartJaeggi::capacity(std::size_t classIndex, double thetaCritical0,
                                      double criticalSlope, double transportSlope,
                                      const HydraulicData& hydraulics,
                                      double& thetaCritical) const {
  // The correction takes the bed slope even when the energy slope drives the transport, which is
  // why capacity() has two slope arguments.
  thetaCritical = slopeCorrectedThetaCritical(thetaCritical0, criticalSlope,
                                              sedParameters_.getTanAngleOfRepose());
  // Restates the critical Shields value as a slope at this depth, so it can be compared with J: d
  // = 0.05, s - 1 = 1.65, critical value 0.04 and h = 0.5 give 0.0066.
  const double jc =
      diameter(classIndex) * sedParameters_.getS_Minus_1() * thetaCritical / hydraulics.h;
  KORV_ASSERT(jc >= 0.0, "KORVroot/TransportSmartJaeggi",
              "critical slope Jc must NOT be negativ: " + KORVtools::toString(jc));
  return smartJaeggiTransport(ratioFactor_ * factor_, transportSlope, jc, hydraulics);
}

double TransportSmartJaeggi::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                              const GrainMixture&, const HydraulicData& hydraulics,
                                              std::size_t classIndex, double, double& thetaCritical,
                                              double bedSlope, double energySlope) const {
  const double thetaCritical0 = crossSection.getElement().getThetaCritical().getValue(classIndex);
  return capacity(classIndex, thetaCritical0, bedSlope, useEnergySlope_ ? energySlope : bedSlope,
                  hydraulics, thetaCritical);
}

double TransportSmartJaeggi::getCapacityPlane(PlaneElementInterface& element, const GrainMixture&,
                                              const HydraulicData& hydraulics, const PlaneMixtureValues&,
                                              std::size_t classIndex, double,
                                              double& thetaCritical) const {
  // Plane elements have no separate energy slope here, so useEnergySlope_ has no effect and one
  // slope serves both purposes.
  const double slope = planeSlopeAlongFlow(element);
  return capacity(classIndex, element.getThetaCritical().getValue(classIndex), slope, slope,
                  hydraulics, thetaCritical);
}

}  // namespace Korvella
