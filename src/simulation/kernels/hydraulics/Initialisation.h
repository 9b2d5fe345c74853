// Bodies that prepare the hydraulic cell data before the time marching: the wet/dry flags
// (`kernel_HYDRAULICS_InitializeCellFeatures`) and the Chezy factors of the initial depths
// (`kernel_HYDRAULICS_InitializeFriction`). The flood-tracking record is set up in
// FloodTracking.h.
#pragma once

#include <algorithm>

#include "kernels/hydraulics/FrictionLaw.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_InitializeCellFeatures(const Real* hydState, const Real* bottomEl,
                                                                         int* isWetted) {
  *isWetted = isWetDepth(hydState[0] - *bottomEl) ? 1 : 0;
}

// A dry cell takes the dry threshold as its depth. fricSusp is absent unless the switch is 1.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_InitializeFriction(const int* suspendedSwitch, const Real* hydState,
                                                                     const Real* bottomEl, const Real* friction,
                                                                     Real* chezyCoe, Real* chezySus, Real* fricSusp) {
  const Real hmin = realParameter<Real>(model::ParameterID::MinWaterDepth);
  const Real h = std::max(hydState[0] - *bottomEl, hmin);
  storeChezyFactors(h, *suspendedSwitch, friction, fricSusp, chezyCoe, chezySus);
}

}  // namespace kernels
