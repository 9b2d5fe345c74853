/*
 * Supplies the per-class transport that the shared hiding code calls once theta_c holds the hiding
 * factor and the modifiers; factor_ keeps the part that depends on neither flow nor diameter,
 * leaving d^1.5 to each call.
 */
#include "KORVroot/TransportMPMMulti.h"

#include "KORVcore/Settings.h"
#include "physics/Bedload.h"

#include <cmath>

namespace Korvella {

TransportMPMMulti::TransportMPMMulti(const SedParameters& sedParameters)
    : TransportHidingCapacity(sedParameters), exponent_(sedParameters.bedloadExponent) {
  factor_ = sedParameters.bedloadFactor * physics::meyerPeterMuellerCoefficient *
            std::sqrt(sedParameters.getS_Minus_1()) * getSettings().sqrtGravity;
}

double TransportMPMMulti::transportAbove(double theta, double thetaCritical, double d) const {
  return factor_ * physics::excessPower(theta, thetaCritical, exponent_).value * std::sqrt(d * d * d);
}

}  // namespace Korvella
