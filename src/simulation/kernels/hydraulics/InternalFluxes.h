// Body of the internal shallow-water edges: one call per edge of `EdgesSWE`, writing the
// edge's `FluxesHy` from its left and right cell (see EdgeFlux.h for the flux itself).
#pragma once

#include "kernels/hydraulics/EdgeFlux.h"

namespace kernels {

template <typename Real>
inline void kernel_HYDRAULICS_InternalFluxes(const Real* normal, const int* isWettedL,
                                             const int* isWettedR, const Real* hydStateL,
                                             const Real* hydStateR, const Real* bottomElL,
                                             const Real* bottomElR, Real* fluxesHy) {
  computeHydraulicEdgeFlux(normal, hydStateL, *bottomElL, *isWettedL, hydStateR, *bottomElR,
                           *isWettedR, fluxesHy);
}

}  // namespace kernels
