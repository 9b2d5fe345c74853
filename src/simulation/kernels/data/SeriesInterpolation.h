// Value of a user's data series (hydrograph, rating curve, rain series) at a given x.
//
// A series is one fixed block of `model::SeriesCapacity` values holding up to 6000 points as
// x0, y0, x1, y1, ...; `length` (its `ListSize`) counts values, twice the number of points,
// and every position after the last point holds the `noValue` marker. The series is constant
// before its first and after its last point and linear in between; two points with one x form
// a step whose later y holds at that x. Used by the interpolation bodies and, on the host, by
// the mixed GPU programs. The loader guarantees 2 <= length <= model::SeriesCapacity
// (`validateSeriesTable`).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real interpolateSeries(const Real* series, int length, const Real* x) {
  const Real marker = noValue<Real>();
  const Real at = *x;
  if (at <= series[0]) return series[1];

  // First point whose x exceeds `at` (an equal x counts as passed), or the first marker;
  // point 0 is passed already.
  const int points = length / 2;
  int lo = 1, hi = points;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const Real xMid = series[2 * mid];
    if (xMid == marker || at < xMid) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo >= points || series[2 * lo] == marker) return series[2 * lo - 1];

  const Real a = series[2 * lo - 2];
  const Real width = series[2 * lo] - a;
  const Real inverse = std::fabs(width) < Thresholds<Real>::tiny ? Real(0) : Real(1) / width;
  const Real yLeft = series[2 * lo - 1];
  return yLeft + ((series[2 * lo + 1] - yLeft) * inverse) * (at - a);
}

}  // namespace kernels
