/*
 * Computes the capacity of one class in a mixture whose composition shifts the critical Shields
 * value of that class. A reference value is looked up, changed by the modifiers and scaled with a
 * hiding factor of the class diameter over the reference diameter. The derived formula's
 * transportAbove is called only when theta exceeds the result. The 1D and 2D entry points share
 * this path and hand in their own modifier call.
 */
#include "KORVroot/TransportHiding.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ThetaCritical.h"
#include "KorvException.h"
#include "physics/Hiding.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

double egiazaroffHidingFactor(double ratio) { return physics::egiazaroffHidingFactor(ratio); }

ReferenceCritical referenceThetaCritical(const ThetaCritical& thetaCritical,
                                         const GrainMixture& mixture, std::size_t classIndex,
                                         HidingReference reference, double meanDiameter) {
  ReferenceCritical ref{0.0, meanDiameter};
  // A constant critical value is read per class whatever the reference setting is, and the
  // diameter stays the mean. The setting, and the error for None, matter only in the other branch.
  if (thetaCritical.isConstant()) {
    ref.thetaCritical = thetaCritical.getValue(classIndex);
  } else {
    switch (reference) {
      case HidingReference::Mean:
        ref.thetaCritical = thetaCritical.getThetaCritical(meanDiameter);
        break;
      case HidingReference::Geometric:
        ref.diameter = mixture.getGeometricMeanDiameter();
        ref.thetaCritical = thetaCritical.getThetaCritical(ref.diameter);
        break;
      case HidingReference::Median:
        ref.diameter = mixture.getCharacteristicDiameter(0.5);
        ref.thetaCritical = thetaCritical.getThetaCritical(ref.diameter);
        break;
      // The critical value is the class's own, yet ref.diameter is left at the mean, so the hiding
      // ratio is still d over the mean diameter.
      case HidingReference::Fraction:
        ref.thetaCritical = thetaCritical.getValue(classIndex);
        break;
      case HidingReference::None:
        getMessageReporter().report(1, "No reference theta_critical_hiding defined!");
        break;
    }
  }
  KORV_ASSERT(ref.thetaCritical >= 0.0, "KORVroot/TransportHiding",
              "ASSERT: theta ctritical is: " + KORVtools::toString(ref.thetaCritical) +
                  ", dm = " + KORVtools::toString(ref.diameter));
  return ref;
}

TransportHidingCapacity::TransportHidingCapacity(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters), reference_(sedParameters.getHidingReference()) {}

// The modifier step comes in as a callable because the 1D and 2D calls take different arguments.
// The body stands in this source file, so only callers in it can instantiate the template.
template <typename Modify>
double TransportHidingCapacity::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                                         std::size_t classIndex, double theta,
                                         double& thetaCritical, Modify modify) const {
  const ReferenceCritical ref = referenceThetaCritical(source, mixture, classIndex, reference_,
                                                       mixture.getMeanDiameter());
  KORV_ASSERT(ref.diameter >= 0.0, "KORVroot/TransportHiding",
              "failure in the hiding function. mean grain size diameter "
              "of mixture = " +
                  KORVtools::toString(ref.diameter));
  const double d = diameter(classIndex);
  // The modified value is held at 0 or above before the scaling. With a reference of 0.05,
  // modified to 0.04, and a hiding factor of 1.5 the result is 0.06: a theta of 0.08 moves grains,
  // 0.06 does not. It is stored before the test, so the caller receives it even when the capacity
  // is 0.
  thetaCritical =
      egiazaroffHidingFactor(d / ref.diameter) * std::max(0.0, modify(ref.thetaCritical));
  // The negated form also returns 0 when either value is NaN, which a plain >= would let through.
  if (!(thetaCritical < theta)) return 0.0;
  return transportAbove(theta, thetaCritical, d);
}

double TransportHidingCapacity::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                                 const GrainMixture& mixture, const HydraulicData&,
                                                 std::size_t classIndex, double theta,
                                                 double& thetaCritical, double bedSlope,
                                                 double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

// The prepared values go unused, as referenceThetaCritical asks the mixture itself for a geometric
// mean.
double TransportHidingCapacity::getCapacityPlane(PlaneElementInterface& element,
                                                 const GrainMixture& mixture, const HydraulicData&,
                                                 const PlaneMixtureValues&,
                                                 std::size_t classIndex, double theta,
                                                 double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
