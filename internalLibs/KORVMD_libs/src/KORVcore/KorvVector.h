// Plain value types of the engine: 2D and 3D vectors of doubles with the arithmetic of edge
// normals, distances, angles and cross products, and Node, a point of a mesh; the plan geometry
// of the 1D grid editor: a 2 x 2 matrix, a cubic Hermite curve segment, and the plan position of
// a cross-section node. Angles cross interfaces in degrees, with pi as 3.141592654.
#pragma once

#include <iosfwd>

namespace KorvPlane {
class Element;
class ElementV;
}  // namespace KorvPlane

namespace Korvella {

struct Vector2 {
  double x = 0.0;
  double y = 0.0;

  Vector2() = default;
  Vector2(double x, double y) : x(x), y(y) {}

  Vector2 operator*(double s) const { return {x * s, y * s}; }
  Vector2 operator/(double s) const { return {x / s, y / s}; }
  Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  Vector2& operator*=(double s);
  Vector2& operator+=(const Vector2& o);
  Vector2& operator-=(const Vector2& o);

  double dot(const Vector2& o) const { return x * o.x + y * o.y; }
  double length() const;
  // Distance of this point from the line through the origin along direction d.
  double distanceFromLine(const Vector2& d) const;
  // Angle from this vector to o, counter-clockwise positive; 0 when either has length 0.
  double signedAngleTo(const Vector2& o) const;
  // The vector turned by +90 degrees.
  Vector2 normalLeft() const { return {-y, x}; }
  // Counter-clockwise from +x, in [0, 360); 90 for the zero vector.
  double directionDegrees() const;
  // Divides by the length in place; the former length.
  double normalize();
  Vector2 rotatedByDegrees(double angle) const;
};

// "(x,y)" in the stream's number format.
std::ostream& operator<<(std::ostream& out, const Vector2& v);

// Turns v counter-clockwise in place, with pi to ten digits (3.141592654).
void rotateByDegrees(double angle, Vector2& v);

// The plan position of a cross-section node: the section's left point plus the node's lateral
// distance from the first node along the section line, which runs at angleDegrees
// counter-clockwise from +x. The grid editor, its mesh export and the river chain's live view
// all place nodes with it.
Vector2 sectionNodePosition(const Vector2& leftPoint, double angleDegrees,
                            double lateralFromFirst);

// A 2 x 2 matrix by rows.
struct Matrix2 {
  double m00 = 0.0, m01 = 0.0, m10 = 0.0, m11 = 0.0;
  Vector2 operator*(const Vector2& v) const {
    return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y};
  }
  void setColumn(int i, const Vector2& v);
  // In place; false (and unchanged) when the matrix is singular.
  bool invert();
};

// A cubic plane curve P(t) = c0 + c1 t + c2 t^2 + c3 t^3 from P0 (t = 0) with tangent T0 to P1
// (t = 1) with tangent T1. Every operation accepts any t.
class HermiteSpline {
public:
  HermiteSpline(const Vector2& p0, const Vector2& t0, const Vector2& p1, const Vector2& t1);
  Vector2 pointAt(double t) const;
  Vector2 derivativeAt(double t) const;
  // Trapezoidal rule with at least one step per 0.005 of parameter; 0 for t <= 0.
  double arcLength(double t) const;
  double length() const { return arcLength(1.0); }
  // Newton's iteration on the arc length (1e-8, at most 100 updates); not clamped to [0, 1].
  double parameterAtLength(double s) const;
  // Where the curve meets the line p + s d (Newton's method from t = s = 0.5, 1e-8, at most
  // 500 steps); false when it does not converge or meets a singular step (the curve's tangent
  // parallel to the line, or zero).
  bool intersectLine(const Vector2& d, const Vector2& p, double& t, double& s) const;

private:
  Vector2 c0_, c1_, c2_, c3_;
};

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vector3() = default;
  Vector3(double x, double y, double z) : x(x), y(y), z(z) {}

  Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
};

struct Node {
  Node() = default;
  Node(double x, double y, double z) : x(x), y(y), z(z) {}
  void setCoordinates(double newX, double newY, double newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  int number = 0;  // the node's number in the mesh file
  int index = -1;  // position in the sub-domain's node list, -1 while unset
  // Links of the plane model, none until its bed-load grid sets them: the cell whose centre
  // this node is, and the bed-load control volume around a mesh node.
  KorvPlane::Element* centreOf = nullptr;
  KorvPlane::ElementV* sedimentElement = nullptr;

  KorvPlane::ElementV* getSedimentElement() const { return sedimentElement; }
};

}  // namespace Korvella
