// Body of the hydraulic sources (`ClHydSrc`): adds the rate of water-surface rise r (source
// data value 1, m/s, negative for a sink) times the time step to the level of a source cell,
// then checks the depth and resets the wet flag as the explicit update does. How a sink may
// drain is the source's `SinkType` (kind 10 "total" or 20 "distributed" plus 0 "exact",
// 1 "available", 2 "infinity"; the loader admits no other code): "exact" removes r dt even below the bottom (a failed mass
// check), "available" at most the water present, "infinity" all of it. A source brings no
// momentum. The launch function stops the run on a failed check (`checkLiquidMass`).
#pragma once

#include <algorithm>

#include "kernels/hydraulics/ExplicitUpdate.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

// check: the thread's OP_MIN value of the liquid-mass flag.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_Source(const Real* dt, const Real* sourceData, const int* sinkType,
                                                         const Real* bottomEl, Real* hydState, int* isWetted,
                                                         int* check) {
  const Real bottom = *bottomEl;
  using Type = model::hydraulics::SourceType;
  const Real dH = sourceData[model::hydraulics::sourceRecord::rate] * *dt;
  Real& H = hydState[0];
  switch (static_cast<Type>(*sinkType)) {
    case Type::TotalExact:
    case Type::DistributedExact: H += dH; break;
    case Type::TotalAvailable:  // a sink leaves at most an empty cell
    case Type::DistributedAvailable: H = dH < 0 ? std::max(H + dH, bottom) : H + dH; break;
    case Type::TotalInfinity:  // any sink empties the cell
    case Type::DistributedInfinity: H = dH < 0 ? bottom : H + dH; break;
  }
  const bool passed = classifyUpdatedCell(bottom, static_cast<const int*>(nullptr), hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

}  // namespace kernels
