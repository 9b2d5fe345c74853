// "mpm_multi": Meyer-Peter and Mueller for every class of a mixture, the reference critical
// value corrected by the Egiazaroff hiding factor of d_i / d_ref:
// F 8 sqrt((s - 1) g d_i^3) (theta - theta_c)^n.
#pragma once

#include "KORVroot/TransportHiding.h"

namespace Korvella {

class TransportMPMMulti : public TransportHidingCapacity {
public:
  TransportMPMMulti(const SedParameters& sedParameters);

private:
  double transportAbove(double theta, double thetaCritical, double d) const override;
  double exponent_;
};

}  // namespace Korvella
