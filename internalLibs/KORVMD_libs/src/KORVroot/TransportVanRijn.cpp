/*
 * Computes the bed-load capacity of one grain class from the excess of the grain shear velocity
 * over its critical value. The chain and plane entry points differ only in how they correct the
 * critical Shields value for the element; both then hand it to the same private calculation. The
 * factor set at construction holds the parts that do not depend on the class or the flow.
 */
#include "KORVroot/TransportVanRijn.h"

#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"
#include "physics/Bedload.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

TransportVanRijn::TransportVanRijn(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters) {
  // The square roots of s - 1 and of gravity are taken once here; the d^1.5 in capacity completes
  // sqrt((s - 1) g d^3).
  factor_ = sedParameters.bedloadFactor * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

double TransportVanRijn::capacity(std::size_t classIndex, double thetaCritical,
                                  const HydraulicData& hydraulics) const {
  const double g = getSettings().gravity;
  const double d = diameter(classIndex);
  // The division by 1000 takes the d90 from millimetres to metres, to match the water depth.
  const double d90 = sedParameters_.getFormulaD90() / 1000.0;
  const double grainChezy = physics::vanRijnGrainChezy(hydraulics.h, d90);
  const double grainShearVelocity = hydraulics.v * getSettings().sqrtGravity / grainChezy;
  const double criticalShearVelocitySquared =
      thetaCritical * sedParameters_.getS_Minus_1() * g * d;
  // The relative excess of the squared shear velocity: 0.06 against a critical 0.04 gives 0.0036 /
  // 0.0016 - 1 = 1.25. Below the threshold it is negative and is passed on unclamped. The critical
  // Shields value is part of the divisor, so it must be above zero.
  const double stage =
      grainShearVelocity * grainShearVelocity / criticalShearVelocitySquared - 1.0;
  const double transp =
      factor_ * std::sqrt(d * d * d) *
      physics::vanRijnBedload(stage, sedParameters_.getDimensionlessDiameter(classIndex));
  // The comparison with itself fails only for a NaN.
  KORV_ASSERT(transp == transp, "KORVroot/TransportVanRijn", "");
  return transp;
}

double TransportVanRijn::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                          const GrainMixture&, const HydraulicData& hydraulics,
                                          std::size_t classIndex, double, double& thetaCritical,
                                          double bedSlope, double) const {
  ChainElementInterface& element = crossSection.getElement();
  // The lower bound comes after the slope correction, so a steep slope cannot take the divisor in
  // capacity below the configured minimum.
  thetaCritical = std::max(
      sedParameters_.minThetaCritic,
      modifiedChain(element, bedSlope, element.getThetaCritical().getValue(classIndex)));
  return capacity(classIndex, thetaCritical, hydraulics);
}

double TransportVanRijn::getCapacityPlane(PlaneElementInterface& element, const GrainMixture&,
                                          const HydraulicData& hydraulics,
                                          const PlaneMixtureValues&, std::size_t classIndex,
                                          double theta, double& thetaCritical) const {
  thetaCritical = std::max(sedParameters_.minThetaCritic,
                           modifiedPlane(element, classIndex,
                                         element.getThetaCritical().getValue(classIndex), theta));
  return capacity(classIndex, thetaCritical, hydraulics);
}

}  // namespace Korvella
