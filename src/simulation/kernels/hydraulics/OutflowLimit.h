// Keeps the explicit update non-negative and exact in mass without shortening the step: a cell
// never sends more water over a step than it holds.
//
// Once all fluxes of the step are known, `kernel_HYDRAULICS_OutflowFactor` gives every cell one
// factor: 1 where its outflows (positive volume fluxes out of it, through internal, boundary and
// wall edges alike) carry no more than its water A h in the step, theta = A h / (dt x outflow)
// where they would. Only where some cell's factor is below 1, `kernel_HYDRAULICS_ScaleOutflow`
// scales each edge's flux in place by the factor of its upwind cell: what the edge carries is then
// what its other cell receives, so the water stays exact, and since only the upwind cell of an
// edge scales it, a draining cell ends at its inflows, never below zero. The momentum that the
// removed water would have carried (its share of the flux times the upwind cell's velocity) is
// taken from the momentum fluxes of both sides. Where no cell drains, as in a lake at rest, no
// flux is touched. Inflows are not counted as water held: they may be scaled by their own upwind
// cell. The factors read only the fluxes and write one value per cell, so no two cells share a
// write; the scaling writes each edge's own flux. The factor loop can also keep each cell's flux
// sums, so that in a step without scaling the update need not gather the fluxes again.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/Numerics.h"
#include "kernels/hydraulics/CellValues.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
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
// left cell) and flux fluxesHy[i]; balance: null, or where the sums of the cell's fluxes go
// (balanceCellFluxes: water, x and y momentum), for an update that finds no flux scaled after
// them; smallest: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_OutflowFactor(const Real* dt, const Real* geomArea,
                                                                const Real* const* geomLeng, const int* edgeSign,
                                                                const Real* hydState, const Real* bottomEl,
                                                                const Real* const* fluxesHy, Real* factor,
                                                                Real* balance, Real* smallest) {
  Real outflow = 0;
  for (int i = 0; i < 3; ++i) outflow += std::max(Real(0), edgeSign[i] * fluxesHy[i][0]) * *geomLeng[i];
  const Real h = hydState[0] - *bottomEl;
  const Real held = *geomArea * (h - detail::roundingReserve(hydState[0], *bottomEl));
  const Real theta = *dt * outflow <= held ? Real(1) : held > 0 ? held / (*dt * outflow) : Real(0);
  if (balance != nullptr) {
    const CellFluxBalance<Real> b = balanceCellFluxes(geomLeng, fluxesHy, edgeSign);
    balance[0] = b.water;
    balance[1] = b.momentumX;
    balance[2] = b.momentumY;
  }
  *factor = theta;
  *smallest = std::min(*smallest, theta);
}

// One edge of EdgesAll between its left and right cell (a boundary edge names its one cell on
// both sides: its inflow has no upwind cell).
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_ScaleOutflow(const Real* factorL, const Real* factorR,
                                                               const Real* hydStateL, const Real* hydStateR,
                                                               const Real* bottomElL, const Real* bottomElR,
                                                               const int* isWettedL, const int* isWettedR,
                                                               Real* fluxesHy) {
  const bool fromLeft = fluxesHy[0] > 0;
  if (!fromLeft && !(fluxesHy[0] < 0 && factorR != factorL)) return;
  const Real theta = fromLeft ? *factorL : *factorR;
  if (theta == Real(1)) return;
  const Real* state = fromLeft ? hydStateL : hydStateR;
  const Real h = state[0] - (fromLeft ? *bottomElL : *bottomElR);
  const bool carries = carriesVelocity(fromLeft ? *isWettedL : *isWettedR, h);
  const Real u = carries ? state[1] / h : Real(0);
  const Real v = carries ? state[2] / h : Real(0);
  const Real removed = (Real(1) - theta) * fluxesHy[0];
  fluxesHy[0] = theta * fluxesHy[0];
  fluxesHy[1] -= removed * u;
  fluxesHy[2] -= removed * v;
  fluxesHy[3] += removed * u;
  fluxesHy[4] += removed * v;
}

}  // namespace kernels
