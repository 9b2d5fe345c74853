// The CFL time-step limit of the explicit shallow-water scheme.
//
// `kernel_HYDRAULICS_TimeStep` is the body over `EdgesAll`: each edge lowers the reduction
// value to CharSize / (|qn| / h + sqrt(g h)) of its wet sides. `lowerHydraulicTimeStep` is the
// host step after the loop: it turns the reduced limit into the domain's new time step
// (CFLnumber times the limit, bounded by `DTmax`, with the configured initial step on the
// first run when no edge limited it).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/hydraulics/WetDry.h"

namespace kernels {

namespace detail {

// Limit of one side of an edge; a dry side (by flag or by depth) does not limit the step.
template <typename Real>
inline Real sideTimeStepLimit(Real charSize, int isWetted, const Real* hydState, Real bottomEl,
                              const Real* normal) {
  const Real h = hydState[0] - bottomEl;
  if (isWetted != 1 || !isWetDepth(h) || h <= 0) return Thresholds<Real>::huge;
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real qn = hydState[1] * normal[0] + hydState[2] * normal[1];
  return charSize / (std::fabs(qn) / h + std::sqrt(g * h) + Thresholds<Real>::tiny);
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
  const Real cfl = realParameter<Real>(model::ParameterID::CFLnumber);
  if (firstStep && reducedLimit == realParameter<Real>(model::ParameterID::DTmax)) {
    reducedLimit = initialTimeStep / cfl;
  }
  firstStep = false;
  return std::min(currentTimeStep, reducedLimit * cfl);
}

}  // namespace kernels
