/*
 * Adds the Ashida-Michiue law to the hiding calculation of the base class; the constructor gathers
 * the constant multipliers in factor_.
 */
#include "KORVroot/TransportAshidaMichiue.h"

#include "KORVcore/Settings.h"
#include "physics/Bedload.h"

#include <cmath>

namespace Korvella {

TransportAshidaMichiue::TransportAshidaMichiue(const SedParameters& sedParameters)
    : TransportHidingCapacity(sedParameters) {
  factor_ = sedParameters.bedloadFactor * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

// Reached only with theta above thetaCritical, so there is no threshold test here.
double TransportAshidaMichiue::transportAbove(double theta, double thetaCritical,
                                              double d) const {
  return factor_ * physics::ashidaMichiue(theta, thetaCritical) * std::sqrt(d * d * d);
}

}  // namespace Korvella
