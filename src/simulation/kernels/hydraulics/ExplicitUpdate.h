// The hydraulic part of the explicit Euler update of a cell (body `kernel_GLOBAL_Update`).
//
// `balanceCellFluxes` sums the `FluxesHy` of a cell's three edges into its net outflow of
// water and momentum; `classifyUpdatedCell` checks the new depth (a negative depth fails the
// mass check and is reported) and sets the wet flag, zeroing a dry cell's discharges;
// `applyCellFluxBalance` updates a cell from its sums, and `updateCellHydraulics` is the whole
// update of a step without morphology. The morphological
// branch of the update uses the first two with the bed and layer changes of the sediment.
#pragma once

#include <algorithm>
#include <cstdio>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
struct CellFluxBalance {
  Real water = 0;      // net volume outflow times edge length
  Real momentumX = 0;  // net x-momentum outflow times edge length
  Real momentumY = 0;
};

// edgeSign[i]: 1 when the cell is edge i's left cell (momentum in [1, 2]), -1 when it is the
// right cell (momentum in [3, 4]).
template <typename Real>
PARLOOP_HOST_DEVICE inline CellFluxBalance<Real> balanceCellFluxes(const Real* const* edgeLength,
                                                                   const Real* const* fluxesHy, const int* edgeSign) {
  CellFluxBalance<Real> b;
  for (int i = 0; i < 3; ++i) {
    const int s = edgeSign[i];
    const Real L = *edgeLength[i];
    const Real* F = fluxesHy[i];
    b.water += s * F[0] * L;
    b.momentumX += L * F[2 - s];
    b.momentumY += L * F[3 - s];
  }
  return b;
}

// Returns false when the depth has become negative (beyond round-off); H, qx, qy and the wet
// flag are then left as they are. enumerator is absent (null, or not passed by the loop) unless
// G_Debug is set; loops without an enumerator pass null.
template <typename Real>
PARLOOP_HOST_DEVICE inline bool classifyUpdatedCell(Real bottomEl, const int* enumerator, Real* hydState,
                                                    int* isWetted) {
  const Real h = hydState[0] - bottomEl;
  if (h < -Thresholds<Real>::tiny) {
    std::printf("MASS BALANCE PROBLEM: h = %g < 0.0\n", static_cast<double>(h));
    if (debugMode() && enumerator != nullptr) printf("... in cell %i\n", *enumerator);
    return false;
  }
  if (isWetDepth(h)) {
    *isWetted = 1;
  } else {
    *isWetted = 0;
    hydState[1] = Real(0);
    hydState[2] = Real(0);
  }
  return true;
}

// A cell's water and momentum after dt from the sums of its fluxes; check: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void applyCellFluxBalance(const int* enumerator, Real dt, const Real* geomArea,
                                                     const CellFluxBalance<Real>& b, Real* hydState,
                                                     const Real* bottomEl, int* isWetted, int* check) {
  const Real w = dt / *geomArea;
  hydState[0] -= w * b.water;
  hydState[1] -= w * b.momentumX;
  hydState[2] -= w * b.momentumY;
  const bool passed = classifyUpdatedCell(*bottomEl, enumerator, hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

// The update of a step before morphology has started; check: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void updateCellHydraulics(const int* enumerator, Real dt, const Real* geomArea,
                                                     const Real* const* geomLeng, const Real* const* fluxesHy,
                                                     const int* edgeSign, Real* hydState, const Real* bottomEl,
                                                     int* isWetted, int* check) {
  applyCellFluxBalance(enumerator, dt, geomArea, balanceCellFluxes(geomLeng, fluxesHy, edgeSign), hydState, bottomEl,
                       isWetted, check);
}

}  // namespace kernels
