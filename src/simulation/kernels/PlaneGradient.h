// Gradient of the plane through three points of a scalar field, used wherever a cell
// quantity is differentiated from its three neighbours (flow curvature, bed gradients).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"

namespace kernels {

// Writes (a, b) of the plane f = f0 + a (x - x0) + b (y - y0) through (p_k, f_k); both are 0
// when the three points are (nearly) on one line.
template <typename Real>
inline void computePlaneGradient(Real f0, Real f1, Real f2, const Real* p0, const Real* p1,
                                 const Real* p2, Real* out) {
  const Real det = (p2[1] - p0[1]) * (p1[0] - p0[0]) - (p2[0] - p0[0]) * (p1[1] - p0[1]);
  const Real invDet = std::fabs(det) < Thresholds<Real>::tiny ? Real(0) : Real(1) / det;
  out[0] = ((f1 - f0) * (p2[1] - p0[1]) - (f2 - f0) * (p1[1] - p0[1])) * invDet;
  out[1] = ((f2 - f0) * (p1[0] - p0[0]) - (p2[0] - p0[0]) * (f1 - f0)) * invDet;
}

}  // namespace kernels
