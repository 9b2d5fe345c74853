// The rule by which every time-step kernel turns the limit its loop reduced into the step it
// offers the domain: CFLnumber times the limit. The loops start their reduction at `DTmax`; on
// the first step of a run no edge may have lowered it (a dry model, still water without
// diffusion), and the configured initial step is offered instead of CFLnumber DTmax. The first
// time-step kernel that runs clears `firstStep`, so the rule acts once per run.
#pragma once

#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real offeredTimeStep(Real reducedLimit, bool& firstStep, Real initialTimeStep) {
  const Real cfl = realParameter<Real>(model::ParameterID::CFLnumber);
  if (firstStep && reducedLimit == realParameter<Real>(model::ParameterID::DTmax)) reducedLimit = initialTimeStep / cfl;
  firstStep = false;
  return reducedLimit * cfl;
}

}  // namespace kernels
