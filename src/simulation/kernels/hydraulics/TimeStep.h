// The CFL time-step limit of the explicit shallow-water scheme.
//
// Every edge side whose cell is wet limits the step to CharSize / (|un| + sqrt(g h)), un the
// cell's velocity normal to the edge (`sideTimeStepLimit`, from the cell's values); a boundary
// that moves water across its edge limits it as the gentlest flow that can carry its flux would
// (`boundaryFluxTimeStepLimit`). The flux bodies reduce these limits while they read the same
// cells for the fluxes, so the step costs no pass of its own; `lowerHydraulicTimeStep` is the host step that turns the smallest limit into the domain's
// new time step (CFLnumber times the limit, bounded by `DTmax`, with the configured initial step
// on the first run when no edge limited it).
//
// Where CFLnumber exceeds `stableCourantNumber` the limit is shortened so that the step stays
// there. Positivity is not the step's task: the update limits each cell's outflow to the water
// it holds (OutflowLimit.h).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/TimeStepRule.h"
#include "kernels/hydraulics/CellValues.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The largest Courant number at which the explicit update is stable on every triangle. The
// step CFLnumber CharSize / speed of an edge, with CharSize = 4 A / (3 L), lets the edge's
// upwind dissipation move up to CFLnumber 4/3 of the cell area per unit of state difference;
// the highest-frequency mode (neighbouring cells out of phase) is damped only while the three
// edges together stay within twice the area, that is for CFLnumber at most 1/2. Beyond it that
// mode grows on equilateral triangles (on right-angled ones beyond 0.62, on flat ones 0.75).
template <typename Real>
inline constexpr Real stableCourantNumber = Real(0.5);

// Limit of one side of an edge with unit normal `normal`, from its cell's values (CellValues.h):
// a side whose cell is not wet, or holds no water, does not limit the step. A state that is no
// longer a finite number, wet or dry, allows no step, so that the time loop stops the run at the
// step that broke it and names it.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real sideTimeStepLimit(Real charSize, const Real* values, const Real* normal) {
  const Real c = values[CellCelerity];
  if (std::isnan(c)) return Real(0);
  const Real h = values[CellLevel] - values[CellBottom];
  if (wetFlagOf(values) != 1 || h <= 0) return Thresholds<Real>::huge;
  const Real un = values[CellVelocityX] * normal[0] + values[CellVelocityY] * normal[1];
  const Real limit = charSize / (std::fabs(un) + c + Thresholds<Real>::tiny);
  return std::isnan(limit) ? Real(0) : limit;
}

// The same limit from the cell's state (H, qx, qy).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real stateTimeStepLimit(Real charSize, int isWetted, const Real* hydState, Real bottomEl,
                                                   const Real* normal) {
  Real values[CellValueCount];
  computeHydraulicCellValues(hydState, bottomEl, isWetted, values);
  return sideTimeStepLimit(charSize, values, normal);
}

// The smaller limit of an edge's two sides (charSize: index 0 left, 1 right).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real edgeTimeStepLimit(const Real* normal, const Real* charSize, const Real* valuesL,
                                                  const Real* valuesR) {
  return std::min(sideTimeStepLimit(charSize[0], valuesL, normal), sideTimeStepLimit(charSize[1], valuesR, normal));
}

// Limit of a boundary that moves the volume flux Y per unit length across its edge into or out
// of a cell of size charSize. A flow of depth h carries Y at the wave speed |Y| / h + sqrt(g h),
// which is smallest, 1.5 cbrt(2 g |Y|), at 1.59 times the critical depth; so whatever depth the
// boundary's water has, it crosses the cell no slower than that. An inflow into a dry cell thus
// limits the step before the cell holds water; a flux that is no longer a number allows none.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real boundaryFluxTimeStepLimit(Real charSize, Real Y) {
  if (!std::isfinite(Y)) return Real(0);
  if (Y == 0) return Thresholds<Real>::huge;
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  return charSize / (Real(1.5) * std::cbrt(Real(2) * g * std::fabs(Y)) + Thresholds<Real>::tiny);
}

// edgeLimit: the smallest limit of the step's edges and boundaries (huge when none limited it).
// The limit is bounded by `DTmax` (shortened first where CFLnumber is above the stable Courant
// number). Clears firstStep. Returns the new current time step, never above currentTimeStep.
template <typename Real>
inline Real lowerHydraulicTimeStep(Real edgeLimit, bool& firstStep, Real initialTimeStep,
                                   Real currentTimeStep) {
  const Real cfl = realParameter<Real>(model::ParameterID::CFLnumber);
  const Real dtMax = realParameter<Real>(model::ParameterID::DTmax);
  if (cfl > stableCourantNumber<Real>) edgeLimit *= stableCourantNumber<Real> / cfl;
  return std::min(currentTimeStep, offeredTimeStep(std::min(dtMax, edgeLimit), firstStep, initialTimeStep));
}

}  // namespace kernels
