// The hydraulic flux of one edge between two cells (or a cell and a ghost state).
//
// `computeEdgeFluxFromValues` reconstructs both sides hydrostatically at the edge bottom (the
// higher of the two cell bottoms), solves the HLLC problem in the edge frame and writes the
// five `FluxesHy` components: [0] the volume flux from the left into the right cell, [1, 2]
// the momentum flux leaving the left cell, [3, 4] the one leaving the right cell, each with
// the bed-step term of its own cell. Where a water surface lies below the edge bottom
// ("emerging topography") the right cell's momentum is solved again from its own side. It reads
// each side's cell values (CellValues.h): a cell's velocity carried to the edge depth gives its
// discharge there, and the cell on the higher bottom brings its celerity, so that an edge of a
// flat bed takes no square root and no division of its own for them. The internal fluxes read
// the values of the step; `computeHydraulicEdgeFlux` derives them from two states, for the
// boundary fluxes.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/hydraulics/CellValues.h"
#include "kernels/hydraulics/RiemannSolver.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// A side at the edge depth h over the reference bottom zf, moving at (un, ut) in the edge frame.
// The solver counts it wet when h reaches the dry threshold (an edge depth at the threshold
// still counts), and gives it no velocity where h vanishes.
template <typename Real>
PARLOOP_HOST_DEVICE inline HllcSide<Real> edgeSide(Real zf, Real h, Real un, Real ut, Real c) {
  const int wet = h < realParameter<Real>(model::ParameterID::MinWaterDepth) ? 0 : 1;
  const bool moving = wet == 1 && h >= Thresholds<Real>::tiny;
  return {zf + h, h, h * un, h * ut, moving ? un : Real(0), moving ? ut : Real(0), c, wet};
}

// The side seen from the other cell: normal and tangent turned by 180 degrees, on zf.
template <typename Real>
PARLOOP_HOST_DEVICE inline HllcSide<Real> turnedSide(const HllcSide<Real>& side, Real zf) {
  return {zf + side.h, side.h, -side.qn, -side.qt, -side.u, -side.v, side.c, side.wet};
}

}  // namespace detail

// n: unit normal from left to right; values: the cells' values.
template <typename Real>
PARLOOP_HOST_DEVICE PARLOOP_INLINE void computeEdgeFluxFromValues(const Real* n, const Real* valuesL,
                                                                  const Real* valuesR, Real* flux) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real nx = n[0], ny = n[1];
  const Real HL = valuesL[CellLevel], HR = valuesR[CellLevel];
  const Real zbL = valuesL[CellBottom], zbR = valuesR[CellBottom];

  const Real zb = std::max(zbL, zbR);
  const Real hL = std::max(Real(0), HL - zb);
  const Real hR = std::max(Real(0), HR - zb);
  const bool emerging = HL < zb || HR < zb;

  // The cells' velocities in the edge frame; a cell that carries none brings no discharge.
  const bool carriesL = carriesVelocity(wetFlagOf(valuesL), HL - zbL);
  const bool carriesR = carriesVelocity(wetFlagOf(valuesR), HR - zbR);
  const Real uxL = valuesL[CellVelocityX], uyL = valuesL[CellVelocityY];
  const Real uxR = valuesR[CellVelocityX], uyR = valuesR[CellVelocityY];
  const Real unL = carriesL ? nx * uxL + ny * uyL : Real(0);
  const Real utL = carriesL ? nx * uyL - ny * uxL : Real(0);
  const Real unR = carriesR ? nx * uxR + ny * uyR : Real(0);
  const Real utR = carriesR ? nx * uyR - ny * uxR : Real(0);
  // The cell on the higher bottom has its own depth at the edge.
  const Real cL = zbL >= zbR ? valuesL[CellCelerity] : std::sqrt(g * hL);
  const Real cR = zbR >= zbL ? valuesR[CellCelerity] : std::sqrt(g * hR);

  // Left view: reference bottom is the edge bottom, or the left surface where it lies lower.
  const Real zfL = zb - std::max(Real(0), zb - HL);
  const HllcSide<Real> sideL = detail::edgeSide(zfL, hL, unL, utL, cL);
  const HllcSide<Real> sideR = detail::edgeSide(zfL, hR, unR, utR, cR);
  Real F[3];
  computeHllcFlux(sideL, sideR, zfL, F);

  flux[0] = F[0];
  const Real Fn1 = F[1] - Real(0.5) * g * ((zfL + hL) + (zfL + hR)) * (zbL - zfL);
  flux[1] = Fn1 * nx - F[2] * ny;
  flux[2] = Fn1 * ny + F[2] * nx;

  // Right view: normal and tangent turned by 180 degrees.
  const Real zfR = zb - std::max(Real(0), zb - HR);
  Real Fn = F[1], Ft = F[2];
  if (emerging) {
    Real G[3];
    computeHllcFlux(detail::turnedSide(sideR, zfR), detail::turnedSide(sideL, zfR), zfR, G);
    Fn = G[1];
    Ft = G[2];
  }
  const Real Fn2 = Fn - Real(0.5) * g * ((zfR + hL) + (zfR + hR)) * (zbR - zfR);
  flux[3] = -(Fn2 * nx - Ft * ny);
  flux[4] = -(Fn2 * ny + Ft * nx);
}

// The same flux from two states (H, qx, qy).
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeHydraulicEdgeFlux(const Real* n, const Real* stateL, Real zbL, int wetL,
                                                         const Real* stateR, Real zbR, int wetR, Real* flux) {
  Real valuesL[CellValueCount], valuesR[CellValueCount];
  computeHydraulicCellValues(stateL, zbL, wetL, valuesL);
  computeHydraulicCellValues(stateR, zbR, wetR, valuesR);
  computeEdgeFluxFromValues(n, valuesL, valuesR, flux);
}

}  // namespace kernels
