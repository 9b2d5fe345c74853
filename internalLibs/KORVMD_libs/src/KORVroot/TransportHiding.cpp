#include "KORVroot/TransportHiding.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ThetaCritical.h"

#include <cmath>

namespace Korvella {

double egiazaroffHidingFactor(double ratio) {
  if (ratio > 0.4) {
    const double q = std::log10(19.0) / std::log10(19.0 * ratio);
    return q * q;
  }
  return 0.843 / ratio;
}

ReferenceCritical referenceThetaCritical(const ThetaCritical& thetaCritical,
                                         const GrainMixture& mixture, std::size_t classIndex,
                                         HidingReference reference, double meanDiameter) {
  ReferenceCritical ref{0.0, meanDiameter};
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
      case HidingReference::Fraction:
        ref.thetaCritical = thetaCritical.getValue(classIndex);
        break;
      case HidingReference::None:
        getMessageReporter().report(1, "No reference theta_critical_hiding defined!");
        break;
    }
  }
  KORVMD_ASSERT(ref.thetaCritical >= 0.0, "ASSERT: theta ctritical is: " +
                                              KORVtools::toString(ref.thetaCritical) +
                                              ", dm = " + KORVtools::toString(ref.diameter));
  return ref;
}

}  // namespace Korvella
