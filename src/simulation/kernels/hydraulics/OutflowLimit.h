// Keeps the explicit update non-negative and exact in mass without shortening the step: a cell
// never sends more water over a step than it holds.
//
// `kernel_HYDRAULICS_LimitOutflow` runs over the cells after all fluxes of the step and before
// the update. A cell whose outflows (positive volume fluxes out of it, through internal,
// boundary and wall edges alike) would carry more than its water A h in the step scales them
// all by theta = A h / (dt x outflow), in place in `FluxesHy`; what the edge carries is then
// what its other cell receives, so the water stays exact, and since only the upwind cell of an
// edge scales it, a draining cell ends at its inflows, never below zero. The momentum that the
// removed water would have carried (its share of the flux times the cell's velocity) is taken
// from the momentum fluxes of both sides. Where no cell drains, as in a lake at rest, nothing
// changes. Inflows are not counted as water held: they may be scaled by their own upwind cell.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/Numerics.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// Water the update must leave in a cell so that the rounding of H - dt W / A, a few units in
// the last place of H, cannot take an emptied cell below its bottom.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real roundingReserve(Real H, Real bottom) {
  return Real(4) * std::numeric_limits<Real>::epsilon() * (std::fabs(H) + std::fabs(bottom));
}

}  // namespace detail

// dt: the step; edge i of the cell has length *geomLeng[i], sign edgeSign[i] (1: the cell is its
// left cell) and flux fluxesHy[i].
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_LimitOutflow(const Real* dt, const Real* geomArea,
                                                               const Real* const* geomLeng, const int* edgeSign,
                                                               const Real* hydState, const Real* bottomEl,
                                                               const int* isWetted, Real* const* fluxesHy) {
  Real outflow = 0;
  for (int i = 0; i < 3; ++i) outflow += std::max(Real(0), edgeSign[i] * fluxesHy[i][0]) * *geomLeng[i];
  const Real h = hydState[0] - *bottomEl;
  const Real held = *geomArea * (h - detail::roundingReserve(hydState[0], *bottomEl));
  if (*dt * outflow <= held) return;

  const Real theta = held > 0 ? held / (*dt * outflow) : Real(0);
  const bool wet = *isWetted == 1 && isWetDepth(h);
  const Real u = wet ? hydState[1] / h : Real(0);
  const Real v = wet ? hydState[2] / h : Real(0);
  for (int i = 0; i < 3; ++i) {
    Real* F = fluxesHy[i];
    if (!(edgeSign[i] * F[0] > 0)) continue;
    const Real removed = (Real(1) - theta) * F[0];
    F[0] = theta * F[0];
    F[1] -= removed * u;
    F[2] -= removed * v;
    F[3] += removed * u;
    F[4] += removed * v;
  }
}

}  // namespace kernels
