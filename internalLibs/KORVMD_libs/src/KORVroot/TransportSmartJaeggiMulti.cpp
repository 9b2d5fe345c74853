/*
 * Computes slope-driven bed load for one class of a mixture. A reference critical value is
 * corrected for the bed slope, scaled by a hiding factor for the class, and converted to a
 * critical slope; the transport itself comes from the function shared with the single-class
 * formula. Chain calls may drive the transport with the energy slope, plane calls use the bed
 * slope along the flow for both purposes. The hiding reference and slope choice are fixed at
 * construction.
 */
#include "KORVroot/TransportSmartJaeggiMulti.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVroot/TransportSmartJaeggi.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

TransportSmartJaeggiMulti::TransportSmartJaeggiMulti(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters),
      reference_(sedParameters.getHidingReference()),
      useEnergySlope_(sedParameters.useEnergySlope) {
  if (sedParameters.getNumGrainClasses() == 1)
    getMessageReporter().report(
        1, "The 'smartjaeggi_multi' transport formula is designed for multiple grain "
           "simulations!\nPlease define more than one grain class in the input (.krc) file.");
  // alpha stands where the single-class formula has its factor from d90/d30.
  factor_ = sedParameters.bedloadFactor * 4.0 / sedParameters.getS_Minus_1() * sedParameters.alpha;
}

double TransportSmartJaeggiMulti::capacity(const ThetaCritical& source,
                                           const GrainMixture& mixture, std::size_t classIndex,
                                           double criticalSlope, double transportSlope,
                                           const HydraulicData& hydraulics,
                                           double& thetaCritical) const {
  double dm = mixture.getMeanDiameter();
  // Uses the mean diameter as the mixture gives it, before it may be raised below. Only the
  // critical value is taken from the result; the hiding ratio further down is formed with dm
  // whatever the reference.
  const double thetaReference =
      referenceThetaCritical(source, mixture, classIndex, reference_, dm).thetaCritical;
  // The slope correction comes before hiding, so its lower limit of 1e-15 applies to the reference
  // value and not to the final class value.
  const double thetaSlope = slopeCorrectedThetaCritical(thetaReference, criticalSlope,
                                                        sedParameters_.getTanAngleOfRepose());
  const double smallest = diameter(0);
  // Class 0 is taken as the smallest, so the classes must be in ascending order. Raising dm also
  // keeps a mean of 0 out of the division below.
  if (dm < smallest) {
    getMessageReporter().report(2, "dm = " + KORVtools::toString(dm) +
                                       " [m] is smaller than the smallest grain class: " +
                                       KORVtools::toString(smallest) + " [m].");
    getMessageReporter().report(2, "Therefore dm is set equal to the smallest grain class.");
    dm = smallest;
  }
  const double d = diameter(classIndex);
  const double ratio = d / dm;
  KORV_ASSERT(ratio > 0.0, "KORVroot/TransportSmartJaeggiMulti",
              "Ratio dg/dm is negativ. Grain size dg = " + KORVtools::toString(d) +
                  "mean grain size dm = " + KORVtools::toString(dm));
  // Coarse classes move more easily and fine ones are sheltered: for thetaSlope = 0.05, a ratio of
  // 2 gives a factor of 0.655 and 0.033, while a ratio of 0.25 gives 3.37 and 0.169.
  thetaCritical = egiazaroffHidingFactor(ratio) * thetaSlope;
  // With d = 0.02, s - 1 = 1.65, a critical value of 0.0328 and h = 0.5 this is 0.0022, so a
  // transport slope of -0.01 leaves about 0.0078 to drive the class.
  const double jc = d * sedParameters_.getS_Minus_1() * thetaCritical / hydraulics.h;
  KORV_ASSERT(jc >= 0.0, "KORVroot/TransportSmartJaeggiMulti",
              "critical slope Jc must NOT be negativ: Jc = " + KORVtools::toString(jc));
  return smartJaeggiTransport(factor_, transportSlope, jc, hydraulics);
}

double TransportSmartJaeggiMulti::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                                   const GrainMixture& mixture,
                                                   const HydraulicData& hydraulics,
                                                   std::size_t classIndex, double,
                                                   double& thetaCritical, double bedSlope,
                                                   double energySlope) const {
  return capacity(crossSection.getElement().getThetaCritical(), mixture, classIndex, bedSlope,
                  useEnergySlope_ ? energySlope : bedSlope, hydraulics, thetaCritical);
}

double TransportSmartJaeggiMulti::getCapacityPlane(PlaneElementInterface& element,
                                                   const GrainMixture& mixture,
                                                   const HydraulicData& hydraulics, const PlaneMixtureValues&,
                                                   std::size_t classIndex, double,
                                                   double& thetaCritical) const {
  // One slope is passed twice, as both the correction and the drive follow the bed here.
  const double slope = planeSlopeAlongFlow(element);
  return capacity(element.getThetaCritical(), mixture, classIndex, slope, slope, hydraulics,
                  thetaCritical);
}

}  // namespace Korvella
