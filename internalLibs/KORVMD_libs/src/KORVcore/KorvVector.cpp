#include "KORVcore/KorvVector.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

Vector2& Vector2::operator*=(double s) {
  x *= s;
  y *= s;
  return *this;
}

Vector2& Vector2::operator+=(const Vector2& o) {
  x += o.x;
  y += o.y;
  return *this;
}

double Vector2::length() const { return std::sqrt(x * x + y * y); }

double Vector2::distanceFromLine(const Vector2& d) const {
  return std::fabs(d.y * x - d.x * y) / std::sqrt(d.x * d.x + d.y * d.y);
}

double Vector2::signedAngleTo(const Vector2& o) const {
  const double lengths = length() * o.length();
  if (!(lengths > 0.0)) return 0.0;
  // Rounding may put the cosine of parallel vectors a little outside [-1, 1].
  const double angle = std::acos(std::clamp(dot(o) / lengths, -1.0, 1.0));
  return x * o.y - y * o.x < 0.0 ? -angle : angle;
}

void rotateByDegrees(double angle, Vector2& v) {
  const double r = angle / 180.0 * 3.141592654;
  const double x = v.x * std::cos(r) - v.y * std::sin(r);
  const double y = v.y * std::cos(r) + v.x * std::sin(r);
  v = {x, y};
}

}  // namespace Korvella
