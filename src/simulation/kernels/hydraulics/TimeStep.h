// The CFL time-step limit of the explicit shallow-water scheme.
//
// `kernel_HYDRAULICS_TimeStep` is the body over `EdgesAll`: each edge lowers the reduction
// value to CharSize / (|qn| / h + sqrt(g h)) of its sides that hold water (qn counted on wet
// sides only), shortened where CFLnumber is above `positiveCourantNumber` so that the step
// keeps every depth non-negative.
// `lowerHydraulicTimeStep` is the host step after the loop: it turns the reduced limit into the
// domain's new time step (CFLnumber times the limit, bounded by `DTmax`, with the configured
// initial step on the first run when no edge limited it).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/TimeStepRule.h"
#include "kernels/hydraulics/WetDry.h"

namespace kernels {

// The largest Courant number (step times wave speed over CharSize) at which the explicit update
// keeps a depth non-negative. An edge carries at most h (|qn| / h + sqrt(g h)) out of a cell of
// depth h, and a triangle's CharSize, twice its centroid's distance from the edge, is
// 4 A / (3 L); so a step of CharSize / 4 over that speed lets each of the three edges take at
// most a third of the water A h. A larger CFLnumber lets a cell that drains through more than
// one edge (a wetting front, or the two triangles of a square trading water) lose more than it
// holds.
template <typename Real>
inline constexpr Real positiveCourantNumber = Real(0.25);

namespace detail {

// Limit of one side of an edge; a side without water does not limit the step. A dry side (by
// flag, or by a depth not above `MinWaterDepth`) limits it by its wave speed alone: the edge
// flux carries none of its discharge, but still moves its film towards a lower or shallower
// neighbour, and without this limit a model without wet cells would step CFLnumber times
// `DTmax` and drain such a film below zero. The limit is shortened so that CFLnumber times it
// stays within `positiveCourantNumber`.
template <typename Real>
inline Real sideTimeStepLimit(Real charSize, int isWetted, const Real* hydState, Real bottomEl,
                              const Real* normal) {
  const Real h = hydState[0] - bottomEl;
  if (h <= 0) return Thresholds<Real>::huge;
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real cfl = realParameter<Real>(model::ParameterID::CFLnumber);
  const bool wet = isWetted == 1 && isWetDepth(h);
  const Real qn = wet ? hydState[1] * normal[0] + hydState[2] * normal[1] : Real(0);
  const Real limit = charSize / (std::fabs(qn) / h + std::sqrt(g * h) + Thresholds<Real>::tiny);
  return cfl > positiveCourantNumber<Real> ? limit * (positiveCourantNumber<Real> / cfl) : limit;
}

}  // namespace detail

template <typename Real>
inline void kernel_HYDRAULICS_TimeStep(const Real* normal, const Real* charSize,
                                       const int* isWettedL, const int* isWettedR,
                                       const Real* hydStateL, const Real* hydStateR,
                                       const Real* bottomElL, const Real* bottomElR,
                                       Real* timeStepLimit) {
  const Real left = detail::sideTimeStepLimit(charSize[0], *isWettedL, hydStateL, *bottomElL, normal);
  const Real right = detail::sideTimeStepLimit(charSize[1], *isWettedR, hydStateR, *bottomElR, normal);
  *timeStepLimit = std::min(*timeStepLimit, std::min(left, right));
}

// reducedLimit: the loop's minimum, started at `DTmax`. Clears firstStep. Returns the new
// current time step, never above currentTimeStep.
template <typename Real>
inline Real lowerHydraulicTimeStep(Real reducedLimit, bool& firstStep, Real initialTimeStep,
                                   Real currentTimeStep) {
  return std::min(currentTimeStep, offeredTimeStep(reducedLimit, firstStep, initialTimeStep));
}

}  // namespace kernels
