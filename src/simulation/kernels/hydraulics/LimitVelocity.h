// Body of the velocity limit: a wet cell faster than `MaxVelocity` keeps its direction and
// water level, its speed is cut to `MaxVelocity` (which breaks the momentum balance).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_LimitVelocity(const Real* bottomEl, Real* hydState) {
  using model::ParameterID;
  const Real h = hydState[0] - *bottomEl;
  if (h < realParameter<Real>(ParameterID::MinWaterDepth)) return;
  const Real q = std::sqrt(hydState[1] * hydState[1] + hydState[2] * hydState[2]);
  const Real u = q * guardedInverse(h);
  const Real maxVelocity = realParameter<Real>(ParameterID::MaxVelocity);
  if (u > maxVelocity) {
    hydState[1] = hydState[1] * maxVelocity / u;
    hydState[2] = hydState[2] * maxVelocity / u;
  }
}

}  // namespace kernels
