// The host step after the loop of a time-step kernel: the domain's step becomes the smaller of
// itself and what the kernel offers for the limit its loop reduced (kernels/TimeStepRule.h).
// The step the time loop set is kept exactly when it is already smaller, also in single
// precision.
#pragma once

#include "KORVdomain.h"
#include "Precision.h"

#include "kernels/TimeStepRule.h"

namespace simulation::launch {

inline void offerTimeStep(KORVdomain& domain, Real reducedLimit) {
  const Real offered = kernels::offeredTimeStep<Real>(reducedLimit, domain.firstStepPending,
                                                      static_cast<Real>(domain.initialTimeStep));
  if (static_cast<double>(offered) < domain.timeStep) domain.timeStep = static_cast<double>(offered);
}

}  // namespace simulation::launch
