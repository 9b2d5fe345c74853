// Body of the tsunami reset: on a "zqhydrograph_internal" edge whose imposed values still
// drive the flow (its value `open` not above 0), the upstream cell gets back the volume that
// crossed the edge during the step, so that the water upstream stays as it was before the
// wave generation started. The upstream cell is the left one when the direction `HydBType`[1]
// is 1 or more, else the right one; its level always rises, whatever the flux direction.
#pragma once

#include <cmath>

#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TSUNAMI_Reset(const Real* dt, const int* hydBType, const Real* boundaryData,
                                                     const Real* geomLeng, const Real* fluxesHy,
                                                     const Real* geomAreaL, const Real* geomAreaR, Real* hydStateL,
                                                     Real* hydStateR) {
  namespace hyd = model::hydraulics;
  if (hydBType[hyd::boundaryTypeEntry::type] != hyd::ZqHydrographInternal) return;
  if (!(boundaryData[hyd::zqHydrograph::open] <= 0)) return;  // the edge is open: nothing to give back
  const bool leftUpstream = hydBType[hyd::boundaryTypeEntry::direction] >= 1;
  Real* state = leftUpstream ? hydStateL : hydStateR;
  const Real area = leftUpstream ? *geomAreaL : *geomAreaR;
  state[0] += (*dt / area) * std::fabs(fluxesHy[0] * *geomLeng);
}

}  // namespace kernels
