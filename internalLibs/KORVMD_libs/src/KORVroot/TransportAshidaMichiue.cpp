#include "KORVroot/TransportAshidaMichiue.h"

#include "KORVcore/Settings.h"

#include <cmath>

namespace Korvella {

TransportAshidaMichiue::TransportAshidaMichiue(const SedParameters& sedParameters,
                                               PlaneElementInterface* element)
    : TransportHidingCapacity(sedParameters, element) {
  factor_ = sedParameters.bedloadFactor * 17.0 * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

double TransportAshidaMichiue::transportAbove(double theta, double thetaCritical,
                                              double d) const {
  return factor_ * (theta - thetaCritical) * (std::sqrt(theta) - std::sqrt(thetaCritical)) *
         std::sqrt(d * d * d);
}

}  // namespace Korvella
