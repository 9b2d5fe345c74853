// Thresholds and guarded arithmetic shared by the kernel bodies of both precisions.
//
// The double-precision programs treat magnitudes below 1e-12 as zero and start the time step
// at 1e12; the single-precision programs use 1e-6 and 1e6. `guardedInverse` is the one form of
// 1/x the bodies use where x may vanish. `noValue` is the marker of an absent value (the tail
// of a data series, an unset reset level, a node-string mean without wet edges). `fillValues`
// and `copyValues` stand in for std::fill and std::copy, which device code cannot call.
#pragma once

#include <limits>

#include "parloop/HostDevice.h"

namespace kernels {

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

template <typename T>
PARLOOP_HOST_DEVICE inline void fillValues(T* values, int count, T value) {
  for (int i = 0; i < count; ++i) values[i] = value;
}

template <typename T>
PARLOOP_HOST_DEVICE inline void copyValues(const T* from, int count, T* to) {
  for (int i = 0; i < count; ++i) to[i] = from[i];
}

// 1/x, or 0 when x is below the precision's threshold (negative values included).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real guardedInverse(Real x) {
  return x < Thresholds<Real>::tiny ? Real(0) : Real(1) / x;
}

// The smallest positive normal number of the working precision: no value is there.
template <typename Real>
PARLOOP_HOST_DEVICE constexpr Real noValue() {
  return std::numeric_limits<Real>::min();
}

// The fixed-bed level of a cell without a fixed bed: below every bed, so it limits nothing.
template <typename Real>
PARLOOP_HOST_DEVICE constexpr Real noFixedBed() {
  return std::numeric_limits<Real>::lowest();
}

}  // namespace kernels
