#include "KORVroot/TransportMPMMulti.h"

#include "KORVcore/Settings.h"

#include <cmath>

namespace Korvella {

TransportMPMMulti::TransportMPMMulti(const SedParameters& sedParameters,
                                     PlaneElementInterface* element)
    : TransportHidingCapacity(sedParameters, element), exponent_(sedParameters.bedloadExponent) {
  factor_ = sedParameters.bedloadFactor * 8.0 * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

double TransportMPMMulti::transportAbove(double theta, double thetaCritical, double d) const {
  return factor_ * std::pow(theta - thetaCritical, exponent_) * std::sqrt(d * d * d);
}

}  // namespace Korvella
