// Body of `kernel_TEMPERATURE_TimeStep` on every edge: the stable step of the temperature
// transport. A wet side X (`IsWetted` 1) of depth h with the normal velocity un = |n.q| / h moves
// at max(sqrt(g h) + un, lambda_d), lambda_d = (un + sqrt(un^2 + 4 s / eps)) / 2 the speed of
// its relaxed diffusion (s = n.K n of its `TempDiff`, eps = `Epsilon`; 0 without diffusion, and
// not counted when it is not a number); the side limits the step to CharSize[X] over that speed,
// a dry side not at all. The launch function turns the minimum into the domain's step
// (kernels/TimeStepRule.h).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// tempDiff: null when the model has no temperature diffusion.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real temperatureSideLimit(Real charSize, int isWetted, const Real* hydState, Real bottomEl,
                                                     const Real* tempDiff, const Real* n) {
  if (isWetted != 1) return Thresholds<Real>::huge;
  const Real h = std::max(hydState[0] - bottomEl, Real(0));
  const Real c = std::sqrt(realParameter<Real>(model::ParameterID::Gravity) * h);
  const Real un = std::fabs(n[0] * hydState[1] + n[1] * hydState[2]) * guardedInverse(h);
  Real speed = c + un + Thresholds<Real>::tiny;
  if (tempDiff != nullptr) {
    const Real eps = realParameter<Real>(model::ParameterID::Epsilon);
    const Real s = normalDiffusivity(tempDiff, n);
    const Real diffusive = Real(0.5) * (std::sqrt((Real(4) * s + un * un * eps) * eps) / eps + un);
    if (diffusive > speed) speed = diffusive;
  }
  return charSize / speed;
}

}  // namespace detail

// tempDiffL, tempDiffR: absent (null) when `TmpDiffusionType` is 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_TimeStep(const Real* normal, const Real* charSize, const int* wetL, const int* wetR,
                                                            const Real* hydL, const Real* hydR, const Real* zL, const Real* zR,
                                                            const Real* tempDiffL, const Real* tempDiffR, Real* limit) {
  const Real left = detail::temperatureSideLimit(charSize[0], *wetL, hydL, *zL, tempDiffL, normal);
  const Real right = detail::temperatureSideLimit(charSize[1], *wetR, hydR, *zR, tempDiffR, normal);
  *limit = std::min(*limit, std::min(left, right));
}

}  // namespace kernels
