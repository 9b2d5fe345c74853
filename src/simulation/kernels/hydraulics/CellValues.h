// The values of a cell that every side of its edges needs, computed once per step.
//
// An edge reads its two cells' values instead of deriving them from the states: the divisions
// by the depth and the square root of g h are taken once per cell, not once per edge side.
// `computeHydraulicCellValues` is the one derivation; the body `kernel_HYDRAULICS_CellValues`
// stores it for every cell before the internal fluxes (`HydCellValues`), and the boundary and
// wall edges, which reach a cell once, derive it on the spot from the same function.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/Parameters.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

// Layout of a cell's values: all an edge side reads of its cell.
enum HydCellValue : int {
  CellLevel = 0,      // water level H, a copy of the state's
  CellBottom = 1,     // bed elevation, a copy of BottomEl
  CellVelocityX = 2,  // qx / h of a cell flagged wet with a positive depth, 0 otherwise
  CellVelocityY = 3,
  CellCelerity = 4,   // sqrt(g max(h, 0)); NaN when the state is not a finite number
  CellWetFlag = 5,    // the wet flag IsWetted, 1 or 0
  CellValueCount = 6,
};

template <typename Real>
PARLOOP_HOST_DEVICE inline void computeHydraulicCellValues(const Real* hydState, Real bottomEl, int isWetted,
                                                           Real* values) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real h = hydState[0] - bottomEl;
  const bool finite = std::isfinite(h) && std::isfinite(hydState[1]) && std::isfinite(hydState[2]);
  const bool moving = isWetted == 1 && h > 0;
  values[CellLevel] = hydState[0];
  values[CellBottom] = bottomEl;
  values[CellVelocityX] = moving ? hydState[1] / h : Real(0);
  values[CellVelocityY] = moving ? hydState[2] / h : Real(0);
  values[CellCelerity] = finite ? std::sqrt(g * std::max(Real(0), h)) : std::numeric_limits<Real>::quiet_NaN();
  values[CellWetFlag] = isWetted == 1 ? Real(1) : Real(0);
}

// The wet flag of a cell's values.
template <typename Real>
PARLOOP_HOST_DEVICE inline int wetFlagOf(const Real* values) {
  return values[CellWetFlag] == Real(1) ? 1 : 0;
}

// Whether a cell's velocity moves water and momentum across its edges: flagged wet and holding
// more than the dry threshold (h: its depth H - bottom). Any other cell brings its edges no
// discharge and its drained water no momentum.
template <typename Real>
PARLOOP_HOST_DEVICE inline bool carriesVelocity(int isWetted, Real h) {
  return isWetted == 1 && isWetDepth(h) && h > 0;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_CellValues(const Real* hydState, const Real* bottomEl,
                                                             const int* isWetted, Real* values) {
  computeHydraulicCellValues(hydState, *bottomEl, *isWetted, values);
}

}  // namespace kernels
