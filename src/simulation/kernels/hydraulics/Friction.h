// Body of the bed friction: applied to the discharges after the explicit update with a split
// semi-implicit step over dt, storing the cell's Chezy factors on the way.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/hydraulics/FrictionLaw.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// Implicit friction rate |q| / (2 dt |q| + cf h^2), 0 where the denominator vanishes.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real frictionRate(Real qx, Real qy, Real dt, Real cfhh) {
  const Real q = std::sqrt(qx * qx + qy * qy);
  const Real denominator = Real(2) * dt * q + cfhh;
  return denominator < Thresholds<Real>::tiny ? Real(0) : q / denominator;
}

}  // namespace detail

// fricSusp is absent (not touched) unless suspendedSwitch is 1.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_Friction(const int* suspendedSwitch, const Real* dt,
                                                           const Real* bottomEl, const Real* friction,
                                                           const Real* fricSusp, Real* chezyCoe, Real* chezySus,
                                                           Real* hydState) {
  const Real h = hydState[0] - *bottomEl;
  storeChezyFactors(h, *suspendedSwitch, friction, fricSusp, chezyCoe, chezySus);
  const Real cfhh = *chezyCoe * h * h;

  const Real qx = hydState[1], qy = hydState[2];
  const Real k1 = detail::frictionRate(qx, qy, *dt, cfhh);
  const Real qxHalf = qx - k1 * qx * *dt / Real(2);
  const Real qyHalf = qy - k1 * qy * *dt / Real(2);
  const Real k2 = detail::frictionRate(qxHalf, qyHalf, *dt, cfhh);
  hydState[1] = qx - *dt * k2 * qxHalf;
  hydState[2] = qy - *dt * k2 * qyHalf;
}

}  // namespace kernels
