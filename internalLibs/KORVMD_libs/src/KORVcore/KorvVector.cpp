/*
 * Does the arithmetic behind plane vectors, a 2 x 2 matrix and a cubic curve. The curve's
 * constructor turns end points and tangents into polynomial coefficients, from which points and
 * derivatives are evaluated. Arc length sums derivative lengths, and two Newton searches build on
 * these, the line search with the matrix's in-place inverse. No arc length is stored, so every
 * request integrates again from 0.
 */
#include "KORVcore/KorvVector.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Korvella {

namespace {
constexpr double pi = 3.141592654;
}  // namespace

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

Vector2& Vector2::operator-=(const Vector2& o) {
  x -= o.x;
  y -= o.y;
  return *this;
}

double Vector2::length() const { return std::sqrt(x * x + y * y); }

double Vector2::distanceFromLine(const Vector2& d) const {
  return std::fabs(d.y * x - d.x * y) / std::sqrt(d.x * d.x + d.y * d.y);
}

double Vector2::signedAngleTo(const Vector2& o) const {
  const double lengths = length() * o.length();
  // Written as a negation so that a NaN length returns 0 too.
  if (!(lengths > 0.0)) return 0.0;
  // Rounding may put the cosine of parallel vectors a little outside [-1, 1].
  const double angle = std::acos(std::clamp(dot(o) / lengths, -1.0, 1.0));
  // The cross product's sign gives the turn, in radians: from (1,0) to (0,-1) it is -1, so pi/2
  // becomes -pi/2.
  return x * o.y - y * o.x < 0.0 ? -angle : angle;
}

void rotateByDegrees(double angle, Vector2& v) { v = v.rotatedByDegrees(angle); }

Vector2 Vector2::rotatedByDegrees(double angle) const {
  const double r = angle / 180.0 * pi;
  return {x * std::cos(r) - y * std::sin(r), y * std::cos(r) + x * std::sin(r)};
}

double Vector2::directionDegrees() const {
  if (x == 0.0) return y < 0.0 ? 270.0 : 90.0;
  const double a = std::atan(y / x);
  // atan covers -90 to 90 degrees, so half a turn is added for x < 0 and a full one for x > 0:
  // (-1,1) gives 180 - 45 = 135, (1,1) gives 405, brought back to 45 below.
  const double degrees = ((x > 0.0 ? pi + pi : pi) + a) * 360.0 / (pi + pi);
  return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

double Vector2::normalize() {
  const double former = length();
  x /= former;
  y /= former;
  return former;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
  return out << "(" << v.x << "," << v.y << ")";
}

Vector2 sectionNodePosition(const Vector2& leftPoint, double angleDegrees,
                            double lateralFromFirst) {
  const double angle = angleDegrees * 2.0 * pi / 360.0;
  return leftPoint + Vector2(std::cos(angle), std::sin(angle)) * lateralFromFirst;
}

void Matrix2::setColumn(int i, const Vector2& v) {
  (i == 0 ? m00 : m01) = v.x;
  (i == 0 ? m10 : m11) = v.y;
}

bool Matrix2::invert() {
  const double det = m00 * m11 - m10 * m01;
  if (det == 0.0 || !std::isfinite(det)) return false;
  // m11 needs the former m00, which the next line overwrites.
  const double old00 = m00;
  m00 = m11 / det;
  m11 = old00 / det;
  m01 = -m01 / det;
  m10 = -m10 / det;
  return true;
}

HermiteSpline::HermiteSpline(const Vector2& p0, const Vector2& t0, const Vector2& p1,
                             const Vector2& t1)
    : c0_(p0),
      c1_(t0),
      c2_((t0 * -2.0 - t1) - (p0 - p1) * 3.0),
      c3_(((p0 - p1) * 2.0 + t0) + t1) {}

Vector2 HermiteSpline::pointAt(double t) const {
  return c0_ + c1_ * t + c2_ * (t * t) + c3_ * (t * t * t);
}

Vector2 HermiteSpline::derivativeAt(double t) const {
  return c1_ + c2_ * (2.0 * t) + c3_ * (3.0 * t * t);
}

double HermiteSpline::arcLength(double t) const {
  if (t <= 0.0) return 0.0;
  int steps = static_cast<int>(std::ceil(t / 0.005));
  if (steps == 0) steps = 1;
  const double h = t / steps;
  double sum = (derivativeAt(t).length() + derivativeAt(0.0).length()) * 0.5;
  double at = h;
  for (int k = 1; k < steps; ++k, at += h) sum += derivativeAt(at).length();
  return sum * h;
}

double HermiteSpline::parameterAtLength(double s) const {
  if (s <= 0.0) return 0.0;
  double t = s / length();
  double reached = arcLength(t);
  for (int update = 0; std::fabs(reached - s) > 1e-8 && update < 100; ++update) {
    // Arc length grows with t at the rate of the derivative's length, hence this Newton step.
    // After 100 updates the last t is returned even if it is not within 1e-8.
    t += (s - reached) / derivativeAt(t).length();
    reached = arcLength(t);
  }
  return t;
}

bool HermiteSpline::intersectLine(const Vector2& d, const Vector2& p, double& t,
                                  double& s) const {
  t = 0.5;
  s = 0.5;
  double residual = 1.0;
  for (int step = 0; step < 500 && residual > 1e-8; ++step) {
    Matrix2 jacobian;
    jacobian.setColumn(0, derivativeAt(t));
    // The unknowns are t and s in P(t) - s d - p = 0, so the columns are P'(t) and -d.
    jacobian.setColumn(1, d * -1.0);
    if (!jacobian.invert()) return false;
    const Vector2 r = pointAt(t) - d * s - p;
    // Measured before the update, so t and s end one step beyond the tested point; they are
    // overwritten even when the result is false.
    residual = r.length();
    const Vector2 update = jacobian * r;
    t -= update.x;
    s -= update.y;
  }
  return residual < 1e-8;
}

}  // namespace Korvella
