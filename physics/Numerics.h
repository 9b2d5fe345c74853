// The thresholds and the guarded inverse that the formulas and the 2D kernels share, per precision.
//
// Double-precision runs treat magnitudes below 1e-12 as zero and start the time step at 1e12;
// single-precision runs use 1e-6 and 1e6. `guardedInverse` is the one form of 1/x for an x that
// may vanish.
#pragma once

#include "parloop/HostDevice.h"

namespace physics {

template <typename Real>
struct Thresholds;

template <>
struct Thresholds<double> {
  static constexpr double tiny = 1e-12;  // below this a divisor counts as zero
  static constexpr double huge = 1e12;   // the unbounded time step
};

template <>
struct Thresholds<float> {
  static constexpr float tiny = 1e-6f;
  static constexpr float huge = 1e6f;
};

// 1/x, or 0 when x is below the precision's threshold (negative values included).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real guardedInverse(Real x) {
  return x < Thresholds<Real>::tiny ? Real(0) : Real(1) / x;
}

// A value and its derivative with respect to the formula's driving argument (the first one, a
// Shields parameter, stage or stress ratio). The 2D bed-load capacity needs the derivative for
// its implicit flux; the river chain reads the value.
template <typename Real>
struct Rate {
  Real value;
  Real slope;
};

}  // namespace physics
