// "ashidamichiue": Ashida and Michiue (1972) for every class of a mixture,
// F 17 sqrt((s - 1) g d_i^3) (theta - theta_c) (sqrt(theta) - sqrt(theta_c)) with the hiding
// correction of mpm_multi.
#pragma once

#include "KORVroot/TransportHiding.h"

namespace Korvella {

class TransportAshidaMichiue : public TransportHidingCapacity {
public:
  TransportAshidaMichiue(const SedParameters& sedParameters);

private:
  double transportAbove(double theta, double thetaCritical, double d) const override;
};

}  // namespace Korvella
