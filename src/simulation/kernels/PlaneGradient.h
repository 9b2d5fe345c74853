// Gradient of the plane through three points of a scalar field, and the gradient of a cell
// quantity from its three neighbours, used wherever a cell quantity is differentiated (flow
// curvature, bed gradients).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "parloop/HostDevice.h"

namespace kernels {

// Writes (a, b) of the plane f = f0 + a (x - x0) + b (y - y0) through (p_k, f_k); both are 0
// when the three points are (nearly) on one line.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computePlaneGradient(Real f0, Real f1, Real f2, const Real* p0, const Real* p1,
                                                     const Real* p2, Real* out) {
  const Real det = (p2[1] - p0[1]) * (p1[0] - p0[0]) - (p2[0] - p0[0]) * (p1[1] - p0[1]);
  const Real invDet = std::fabs(det) < Thresholds<Real>::tiny ? Real(0) : Real(1) / det;
  out[0] = ((f1 - f0) * (p2[1] - p0[1]) - (f2 - f0) * (p1[1] - p0[1])) * invDet;
  out[1] = ((f2 - f0) * (p1[0] - p0[0]) - (p2[0] - p0[0]) * (f1 - f0)) * invDet;
}

// out = (df/dx, df/dy) of a cell value f from its neighbours' values (neighbour k lies across
// edge k): for a cell with a single true neighbour (trueNeighbours 1) the sum of the difference
// quotients over its three edges (distance and unit vector between the centroids of each
// edge's cells), otherwise the plane through the three neighbours' centroids.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeNeighbourGradient(int trueNeighbours, Real value, const Real* neighbours,
                                                         const Real* const* centroid, const Real* const* distance,
                                                         const Real* const* unit, Real* out) {
  if (trueNeighbours == 1) {
    out[0] = Real(0);
    out[1] = Real(0);
    for (int k = 0; k < 3; ++k) {
      const Real w = std::fabs(*distance[k]) < Thresholds<Real>::tiny ? Real(0) : Real(1) / *distance[k];
      const Real difference = value - neighbours[k];
      out[0] += w * unit[k][0] * difference;
      out[1] += w * unit[k][1] * difference;
    }
    return;
  }
  computePlaneGradient(neighbours[0], neighbours[1], neighbours[2], centroid[0], centroid[1], centroid[2], out);
}

}  // namespace kernels
