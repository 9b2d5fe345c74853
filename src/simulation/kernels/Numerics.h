// Thresholds and guarded arithmetic shared by the kernel bodies of both precisions.
//
// The thresholds and `guardedInverse` are the formula library's (physics/Numerics.h): magnitudes
// below 1e-12 (double) or 1e-6 (single) count as zero, the unbounded time step is 1e12 or 1e6.
// `noValue` is the marker of an absent value (the tail
// of a data series, an unset reset level, a node-string mean without wet edges). `fillValues`
// and `copyValues` stand in for std::fill and std::copy, which device code cannot call.
#pragma once

#include <limits>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace kernels {

using physics::guardedInverse;
using physics::Thresholds;

template <typename T>
PARLOOP_HOST_DEVICE inline void fillValues(T* values, int count, T value) {
  for (int i = 0; i < count; ++i) values[i] = value;
}

template <typename T>
PARLOOP_HOST_DEVICE inline void copyValues(const T* from, int count, T* to) {
  for (int i = 0; i < count; ++i) to[i] = from[i];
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
