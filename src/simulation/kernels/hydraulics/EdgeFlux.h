// The hydraulic flux of one edge between two cell states (or a cell and a ghost state).
//
// `computeHydraulicEdgeFlux` reconstructs both sides hydrostatically at the edge bottom (the
// higher of the two cell bottoms), solves the HLLC problem in the edge frame and writes the
// five `FluxesHy` components: [0] the volume flux from the left into the right cell, [1, 2]
// the momentum flux leaving the left cell, [3, 4] the one leaving the right cell, each with
// the bed-step term of its own cell. Where a water surface lies below the edge bottom
// ("emerging topography") the right cell's momentum is solved again from its own side. Used
// by the internal fluxes and by the boundary fluxes.
#pragma once

#include <algorithm>

#include "kernels/hydraulics/RiemannSolver.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// Factor that carries a cell's discharge to the edge depth at unchanged velocity; a dry cell
// (by its flag, or by a depth not above the dry threshold or not positive) carries none.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real edgeDischargeFactor(int wetFlag, Real edgeDepth, Real cellDepth) {
  if (wetFlag != 1 || !isWetDepth(cellDepth) || cellDepth <= 0) return Real(0);
  return edgeDepth / cellDepth;
}

}  // namespace detail

// n: unit normal from left to right; states: (H, qx, qy); wet flags: 1 wet, 0 dry.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeHydraulicEdgeFlux(const Real* n, const Real* stateL, Real zbL, int wetL,
                                                         const Real* stateR, Real zbR, int wetR, Real* flux) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real nx = n[0], ny = n[1];
  const Real HL = stateL[0], HR = stateR[0];

  const Real zb = std::max(zbL, zbR);
  const Real hL = std::max(Real(0), HL - zb);
  const Real hR = std::max(Real(0), HR - zb);
  const bool emerging = HL < zb || HR < zb;

  // The solver's own wet flags: an edge depth at the dry threshold still counts as wet.
  const Real hmin = realParameter<Real>(model::ParameterID::MinWaterDepth);
  const int wL = hL < hmin ? 0 : 1;
  const int wR = hR < hmin ? 0 : 1;

  const Real factorL = detail::edgeDischargeFactor(wetL, hL, HL - zbL);
  const Real factorR = detail::edgeDischargeFactor(wetR, hR, HR - zbR);
  const Real qnL = factorL * (nx * stateL[1] + ny * stateL[2]);
  const Real qtL = factorL * (nx * stateL[2] - ny * stateL[1]);
  const Real qnR = factorR * (nx * stateR[1] + ny * stateR[2]);
  const Real qtR = factorR * (nx * stateR[2] - ny * stateR[1]);

  // Left view: reference bottom is the edge bottom, or the left surface where it lies lower.
  const Real zfL = zb - std::max(Real(0), zb - HL);
  const Real UL[3] = {zfL + hL, qnL, qtL};
  const Real UR[3] = {zfL + hR, qnR, qtR};
  Real F[3];
  computeHllcFlux(UL, hL, wL, UR, hR, wR, zfL, F);

  flux[0] = F[0];
  const Real Fn1 = F[1] - Real(0.5) * g * ((zfL + hL) + (zfL + hR)) * (zbL - zfL);
  flux[1] = Fn1 * nx - F[2] * ny;
  flux[2] = Fn1 * ny + F[2] * nx;

  // Right view: normal and tangent turned by 180 degrees.
  const Real zfR = zb - std::max(Real(0), zb - HR);
  Real Fn = F[1], Ft = F[2];
  if (emerging) {
    const Real VL[3] = {zfR + hR, -qnR, -qtR};
    const Real VR[3] = {zfR + hL, -qnL, -qtL};
    Real G[3];
    computeHllcFlux(VL, hR, wR, VR, hL, wL, zfR, G);
    Fn = G[1];
    Ft = G[2];
  }
  const Real Fn2 = Fn - Real(0.5) * g * ((zfR + hL) + (zfR + hR)) * (zbR - zfR);
  flux[3] = -(Fn2 * nx - Ft * ny);
  flux[4] = -(Fn2 * ny + Ft * nx);
}

}  // namespace kernels
