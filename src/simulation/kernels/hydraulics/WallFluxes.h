// Body of the hydraulic wall edges: no water passes; the cell inside (the edge's left cell)
// feels only the hydrostatic pressure in pre-balanced form along the outward normal.
#pragma once

#include "kernels/hydraulics/RiemannSolver.h"

namespace kernels {

template <typename Real>
inline void kernel_HYDRAULICS_WallFluxes(const Real* hydState, const Real* bottomEl,
                                         const Real* normal, Real* fluxesHy) {
  const Real p = hydrostaticPressure(hydState[0], *bottomEl);
  fluxesHy[0] = Real(0);
  fluxesHy[1] = p * normal[0];
  fluxesHy[2] = p * normal[1];
  fluxesHy[3] = Real(0);
  fluxesHy[4] = Real(0);
}

}  // namespace kernels
