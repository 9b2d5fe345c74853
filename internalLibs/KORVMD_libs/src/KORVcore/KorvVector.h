// Plain value types of the engine: 2D and 3D vectors of doubles with the arithmetic of edge
// normals, distances, angles and cross products, and Node, a point of a mesh.
#pragma once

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

  double dot(const Vector2& o) const { return x * o.x + y * o.y; }
  double length() const;
  // Distance of this point from the line through the origin along direction d.
  double distanceFromLine(const Vector2& d) const;
  // Angle from this vector to o, counter-clockwise positive; 0 when either has length 0.
  double signedAngleTo(const Vector2& o) const;
  // The vector turned by +90 degrees.
  Vector2 normalLeft() const { return {-y, x}; }
};

// Turns v counter-clockwise in place, with pi to ten digits (3.141592654).
void rotateByDegrees(double angle, Vector2& v);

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
};

}  // namespace Korvella
