// Body of the hydraulic wall edges: no water passes; the cell inside (the edge's left cell)
// feels only the hydrostatic pressure in pre-balanced form along the outward normal. While the
// time step is being gathered (charSize given), the cell's side of the wall lowers the step's
// limit (TimeStep.h).
#pragma once

#include <algorithm>

#include "kernels/hydraulics/RiemannSolver.h"
#include "kernels/hydraulics/TimeStep.h"
#include "parloop/HostDevice.h"

namespace kernels {

// charSize, isWetted: null when no time step is gathered; timeStepLimit: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_WallFluxes(const Real* hydState, const Real* bottomEl,
                                                             const Real* normal, Real* fluxesHy,
                                                             const Real* charSize, const int* isWetted,
                                                             Real* timeStepLimit) {
  if (charSize != nullptr) {
    *timeStepLimit =
        std::min(*timeStepLimit, stateTimeStepLimit(charSize[0], *isWetted, hydState, *bottomEl, normal));
  }
  const Real p = hydrostaticPressure(hydState[0], *bottomEl);
  fluxesHy[0] = Real(0);
  fluxesHy[1] = p * normal[0];
  fluxesHy[2] = p * normal[1];
  fluxesHy[3] = Real(0);
  fluxesHy[4] = Real(0);
}

}  // namespace kernels
