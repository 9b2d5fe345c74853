// The plan geometry of a mesh cell's corners, one body for the plane model's cells and mesh
// checks and for the checks of the command file, which read the mesh before any model is built:
// a triangle's area, the circumradius of its sides, the gradient of the plane through three
// nodes, the aspect ratio that marks a thin cell and the test of a concave quadrilateral.
#pragma once

#include "KORVcore/KorvVector.h"

#include <cmath>

namespace Korvella {

inline double triangleArea(const Node& a, const Node& b, const Node& c) {
  return std::fabs((c.y - a.y) * (b.x - a.x) + (a.y - b.y) * (c.x - a.x)) * 0.5;
}

// The side lengths p0-p1, p1-p2, p2-p0; their sum.
inline double trianglePerimeter(const Node& p0, const Node& p1, const Node& p2, double& s1, double& s2,
                                double& s3) {
  s1 = std::hypot(p1.x - p0.x, p1.y - p0.y);
  s2 = std::hypot(p2.x - p1.x, p2.y - p1.y);
  s3 = std::hypot(p0.x - p2.x, p0.y - p2.y);
  return s1 + s2 + s3;
}

inline double triangleCircumradius(double s1, double s2, double s3) {
  return s1 * s2 * s3 / std::sqrt((s2 + s3 - s1) * (s1 + s2 + s3) * (s1 + s3 - s2) * (s1 + s2 - s3));
}

// Inradius over circumradius of the triangle of the corners p0, p1, p2 with the cell's area (a
// quadrilateral's whole area): 0.5 for an equilateral triangle, towards 0 for a sliver. A cell
// below the mesh checks' limit (geo_min_aspect_ratio) is thin.
inline double cellAspectRatio(const Node& p0, const Node& p1, const Node& p2, double area) {
  double s1 = 0.0, s2 = 0.0, s3 = 0.0;
  const double perimeter = trianglePerimeter(p0, p1, p2, s1, s2, s3);
  return 2.0 * area / perimeter / triangleCircumradius(s1, s2, s3);
}

// Whether the quadrilateral p0..p3 is concave: its two splits along the diagonals differ in area.
inline bool isConcaveQuadrilateral(const Node& p0, const Node& p1, const Node& p2, const Node& p3) {
  const double l = triangleArea(p0, p1, p2) + triangleArea(p0, p2, p3);
  const double m = triangleArea(p0, p1, p3) + triangleArea(p1, p2, p3);
  return std::fabs(l - m) > 0.001 * (l + m);
}

// Gradient (sx, sy) of the plane through three nodes; zero unless they run counter-clockwise.
inline void planeSlope(const Node& p0, const Node& p1, const Node& p2, double& sx, double& sy) {
  const double det = (p0.x - p2.x) * (p1.y - p2.y) - (p1.x - p2.x) * (p0.y - p2.y);
  if (det > 0.0) {
    sx = ((p0.z - p2.z) * (p1.y - p2.y) - (p1.z - p2.z) * (p0.y - p2.y)) / det;
    sy = ((p0.x - p2.x) * (p1.z - p2.z) - (p0.z - p2.z) * (p1.x - p2.x)) / det;
  } else {
    sx = 0.0;
    sy = 0.0;
  }
}

}  // namespace Korvella
