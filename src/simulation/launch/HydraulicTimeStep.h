// The hydraulic time step of a step, gathered where the fluxes are computed, and the settling
// of the step's water fluxes.
//
// The time-step kernel (10) opens the gathering; the boundary, wall and internal flux kernels
// (23, 26, 30), which read every edge's cell states anyway, lower the limit while it is open
// (their time-step arguments are optional and absent otherwise). Once the last of them has run,
// `settleHydraulicFluxes` closes the gathering, lowering the domain's time step, and limits
// every cell's outflows over that step to the water it holds (kernels/hydraulics/OutflowLimit.h).
// A model without the time-step kernel gathers nothing and keeps the step the time loop set.
#pragma once

#include "KORVdomain.h"
#include "Precision.h"

#include "kernels/hydraulics/TimeStep.h"

#include <limits>

namespace simulation::launch {

inline void openTimeStepGathering(KORVdomain& domain) {
  domain.hydraulicLimitPending = true;
  domain.hydraulicLimit = static_cast<double>(kernels::Thresholds<Real>::huge);
}

// 1 while the step's limit is being gathered: the flag of a flux loop's time-step arguments.
inline int gatheringTimeStep(const KORVdomain& domain) { return domain.hydraulicLimitPending ? 1 : 0; }

// The seed of a flux loop's OP_MIN reduction, and the gathered value after it.
inline Real gatheredLimit(const KORVdomain& domain) { return static_cast<Real>(domain.hydraulicLimit); }
inline void keepGatheredLimit(KORVdomain& domain, Real limit) { domain.hydraulicLimit = static_cast<double>(limit); }

// Lowers the domain's step to CFLnumber times the gathered limit (at most DTmax). The step the
// time loop set (1e12, or shorter to land on an output time) is kept exactly when it is already
// smaller, also in single precision.
inline void closeTimeStepGathering(KORVdomain& domain) {
  if (!domain.hydraulicLimitPending) return;
  domain.hydraulicLimitPending = false;
  const Real stable =
      kernels::lowerHydraulicTimeStep<Real>(gatheredLimit(domain), domain.firstStepPending,
                                            static_cast<Real>(domain.initialTimeStep), std::numeric_limits<Real>::max());
  if (static_cast<double>(stable) < domain.timeStep) domain.timeStep = static_cast<double>(stable);
}

// Once per step: at the end of the internal fluxes (30), so that the transport fluxes of the
// step (31, 33, 43) carry the same limited water fluxes as the update, or at the update (44) in
// a model without internal fluxes; then runs the loops waiting for it. Later kernels may only
// shorten the step, which keeps the limited outflows within the water held.
void settleHydraulicFluxes(KORVdomain& domain);

// Runs loop once the step's water fluxes are settled: for the launches that run before the
// internal fluxes but need the step's time step or its limited water fluxes (the bed-load and
// temperature boundaries, 24 and 25). The step is not known before: kernels from 10 to 30 must
// not read `timeStep`.
void afterHydraulicFluxes(KORVdomain& domain, void (*loop)(KORVdomain&));

}  // namespace simulation::launch
