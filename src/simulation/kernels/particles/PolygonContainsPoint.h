// Whether a point lies in a polygon: the one test behind the particle locate kernel (is a
// particle in this mesh triangle?) and the setup's particle search grid (does a triangle node lie
// in this leaf square, a leaf corner in this triangle?).
//
// The polygon is its vertices as consecutive (x, y) pairs; edges join each vertex to the next and
// the last to the first. The rule is even-odd over the horizontal ray from the point towards +x,
// with half-open crossings: an edge counts when one end lies above the ray's line and the other on
// or below it, and the point lies strictly left of the edge. A ray through a corner therefore
// crosses exactly one of the corner's two edges, never both. Each edge is tested with its ends
// ordered by height, so the two triangles that share an edge take the same decision for it and a
// point near that edge lies in exactly one of them. A point on an edge (exactly collinear, within
// the edge's extent) counts as inside. A polygon without vertices contains nothing.
#pragma once

#include <algorithm>

#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// Twice the signed area of (a, b, p): positive when p lies left of the line from a to b.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real orientation(Real ax, Real ay, Real bx, Real by, Real px, Real py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline bool polygonContainsPoint(const Real* xy, int count, Real px, Real py) {
  bool inside = false;
  for (int i = 0; i < count; ++i) {
    const int j = i + 1 == count ? 0 : i + 1;
    // The edge's ends in one order whichever polygon it belongs to: lower first, then left first.
    const bool swap = xy[2 * i + 1] > xy[2 * j + 1] || (xy[2 * i + 1] == xy[2 * j + 1] && xy[2 * i] > xy[2 * j]);
    const Real* a = xy + 2 * (swap ? j : i);
    const Real* b = xy + 2 * (swap ? i : j);
    const Real side = detail::orientation(a[0], a[1], b[0], b[1], px, py);
    if (side == Real(0) && a[1] <= py && py <= b[1] && std::min(a[0], b[0]) <= px && px <= std::max(a[0], b[0]))
      return true;  // on the edge
    if (a[1] <= py && py < b[1] && side > Real(0)) inside = !inside;
  }
  return inside;
}

}  // namespace kernels
