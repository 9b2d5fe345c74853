// Body of the hydraulic boundary loop: the boundary flux of the edge (Boundary.h) and, while the
// time step is being gathered (charSize and the wet flags given), the edge's limits on it: the
// sides of its cells, as for an internal edge, and the water the boundary moves across it
// (TimeStep.h), so that an inflow limits the step also into a dry cell.
#pragma once

#include <algorithm>

#include "kernels/hydraulics/Boundary.h"
#include "kernels/hydraulics/TimeStep.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The arguments of kernel_HYDRAULICS_Boundary, then the cells' wet flags (null when no time
// step is gathered) and the thread's OP_MIN value of the limit.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_BoundaryWithTimeStep(
    const int* hydBType, const Real* boundaryData, const Real* normal, const Real* hydStateL,
    const Real* hydStateR, const Real* bottomElL, const Real* bottomElR, const Real* chezyCoeL,
    const Real* chezyCoeR, const Real* charSize, Real* fluxesHy, const int* isWettedL,
    const int* isWettedR, Real* timeStepLimit) {
  kernel_HYDRAULICS_Boundary(hydBType, boundaryData, normal, hydStateL, hydStateR, bottomElL,
                             bottomElR, chezyCoeL, chezyCoeR, charSize, fluxesHy);
  if (isWettedL == nullptr) return;
  const Real cells = std::min(stateTimeStepLimit(charSize[0], *isWettedL, hydStateL, *bottomElL, normal),
                              stateTimeStepLimit(charSize[1], *isWettedR, hydStateR, *bottomElR, normal));
  const Real water = boundaryFluxTimeStepLimit(std::min(charSize[0], charSize[1]), fluxesHy[0]);
  *timeStepLimit = std::min({*timeStepLimit, cells, water});
}

}  // namespace kernels
