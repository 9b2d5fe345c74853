// Body of the internal shallow-water edges: one call per edge of `EdgesSWE`, writing the
// edge's `FluxesHy` from its left and right cell's values of the step (CellValues.h; EdgeFlux.h
// for the flux itself) and, while the time step is being gathered (charSize given), lowering the
// step's limit by the edge's two sides (TimeStep.h).
#pragma once

#include <algorithm>

#include "kernels/hydraulics/EdgeFlux.h"
#include "kernels/hydraulics/TimeStep.h"
#include "parloop/HostDevice.h"

namespace kernels {

// charSize: null when no time step is gathered; timeStepLimit: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_InternalFluxes(const Real* normal, const Real* valuesL,
                                                                 const Real* valuesR, Real* fluxesHy,
                                                                 const Real* charSize, Real* timeStepLimit) {
  // The limit is stored last: a store through a Real pointer would make the flux load the
  // values again.
  const Real limit =
      charSize != nullptr ? edgeTimeStepLimit(normal, charSize, valuesL, valuesR) : Thresholds<Real>::huge;
  computeEdgeFluxFromValues(normal, valuesL, valuesR, fluxesHy);
  if (charSize != nullptr) *timeStepLimit = std::min(*timeStepLimit, limit);
}

}  // namespace kernels
