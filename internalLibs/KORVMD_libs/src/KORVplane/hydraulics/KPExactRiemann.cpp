/*
 * Finds the depth and velocity at an edge between two shallow-water states. sampleExact sends the
 * cases named by opensDryRegion to the closed formulas of sampleDry and the rest to
 * solveStarState, whose Newton iteration on depthFunction gives the state between the two waves.
 * It then follows the wave on the side the star velocity comes from and reads the state where that
 * wave meets the edge. The celerities of both sides must be set beforehand and match their depths;
 * a returned state has celerity zero.
 */
#include "KORVplane/hydraulics/KPExactRiemann.h"

#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KorvPlane {

namespace {

constexpr int maxIterations = 500;

// The depth function of one side at depth h (shock above its depth, rarefaction below) and its
// derivative.
void depthFunction(double h, const NormalState& side, double g, double& f, double& df) {
  // Both branches give f = 0 and the slope g / side.c at h = side.h, so Newton's step meets no
  // jump where the wave changes its type.
  if (h > side.h) {
    const double gk = std::sqrt(0.5 * g * (h + side.h) / (h * side.h));
    f = (h - side.h) * gk;
    df = gk - 0.25 * g * (h - side.h) / (gk * h * h);
  } else {
    const double c = std::sqrt(g * h);
    f = 2.0 * (c - side.c);
    df = g / c;
  }
}

NormalState state(double h, double un, double ut) { return {h, un, ut, 0.0}; }

}  // namespace

StarState solveStarState(const NormalState& left, const NormalState& right, double g, double tolerance) {
  const double du = right.un - left.un;
  const double hLow = std::min(left.h, right.h);
  double h = std::pow(0.5 * (left.c + right.c) - 0.25 * du, 2) / g;
  if (hLow < h) {
    const double gl = std::sqrt(0.5 * g * (h + left.h) / (h * left.h));
    const double gr = std::sqrt(0.5 * g * (h + right.h) / (h * right.h));
    h = (gl * left.h + gr * right.h - du) / (gl + gr);
  }
  StarState star;
  // The velocity of the depth found, from the depth functions at that depth: as accurate as
  // the depth, not only as the last Newton step.
  const auto velocityAt = [&](double depth) {
    double fl = 0.0, fr = 0.0, dfl = 0.0, dfr = 0.0;
    depthFunction(depth, left, g, fl, dfl);
    depthFunction(depth, right, g, fr, dfr);
    return 0.5 * (left.un + right.un) + 0.5 * (fr - fl);
  };
  for (int step = 0; step < maxIterations; ++step) {
    double fl = 0.0, fr = 0.0, dfl = 0.0, dfr = 0.0;
    depthFunction(h, left, g, fl, dfl);
    depthFunction(h, right, g, fr, dfr);
    const double next = h - (fl + fr + du) / (dfl + dfr);
    if (std::fabs(next - h) / (0.5 * (next + h)) <= tolerance) {
      star.h = next;
      star.u = velocityAt(next);
      return star;
    }
    // With two rarefactions the start depth is already the root, up to rounding, so the first step
    // ends the loop even below hLow. Otherwise the root is not below hLow, and the bound keeps a
    // long step from reaching a negative depth, whose square root is NaN.
    h = std::max(hLow, next);
  }
  Korvella::getMessageReporter().report(
      2, "Max number of iterations (" + std::to_string(maxIterations) + ") exceeded in exact riemann solver.");
  star.h = h;
  star.u = velocityAt(h);
  star.converged = false;
  return star;
}

bool opensDryRegion(const NormalState& l, const NormalState& r, double hMin) {
  return l.h <= hMin || r.h <= hMin || r.un - l.un >= 2.0 * (l.c + r.c);
}

namespace {

NormalState sampleDry(const NormalState& l, const NormalState& r, double g, double hMin) {
  if (l.h <= hMin) {
    const double s = r.un - 2.0 * r.c;
    const double ut = s >= 0.0 ? l.ut : r.ut;
    if (r.un + r.c <= 0.0) return state(r.h, r.un, ut);
    if (s > 0.0) return state(l.h, 0.0, ut);
    // Inside the fan the edge lies where un + c = 0. With r.un = 0 and r.c = 3, s is -6, un is -2
    // and the celerity is 6 / 3 = 2, so the depth is 4 / g.
    const double un = s / 3.0;
    return state(std::pow((2.0 * r.c - r.un) / 3.0, 2) / g, un, ut);
  }
  if (r.h <= hMin) {
    const double s = l.un + 2.0 * l.c;
    const double ut = s >= 0.0 ? l.ut : r.ut;
    if (l.un - l.c >= 0.0) return state(l.h, l.un, ut);
    if (s < 0.0) return state(r.h, 0.0, ut);
    const double un = s / 3.0;
    return state(un * un / g, un, ut);
  }
  const double sl = l.un + 2.0 * l.c;
  const double sr = r.un - 2.0 * r.c;
  const double ut = sl > 0.0 ? l.ut : r.ut;
  // The tests go from the right state to the left one, and each relies on the earlier ones having
  // failed: sr < 0 means the right fan only once its outer end is known not to lie left of the
  // edge.
  if (r.un + r.c < 0.0) return state(r.h, r.un, ut);
  if (sr < 0.0) return state(std::pow((2.0 * r.c - r.un) / 3.0, 2) / g, sr / 3.0, ut);
  if (sl < 0.0) return state(hMin, 0.0, ut);
  if (l.un - l.c < 0.0) return state(std::pow(sl / 3.0, 2) / g, sl / 3.0, ut);
  return state(l.h, l.un, ut);
}

}  // namespace

NormalState sampleExact(const NormalState& l, const NormalState& r, double g, double hMin, double tolerance) {
  if (opensDryRegion(l, r, hMin)) return sampleDry(l, r, g, hMin);
  const StarState star = solveStarState(l, r, g, tolerance);
  const double cStar = std::sqrt(g * star.h);
  if (star.u >= 0.0) {
    if (star.h >= l.h) {
      // The shock runs faster than l.c against the flow: with l.h = 1 and star.h = 2 the root is
      // sqrt(3 * 2 / 2) = 1.73, and with equal depths it is 1.
      const double speed = l.un - l.c * std::sqrt((star.h + l.h) * star.h / (2.0 * l.h * l.h));
      return speed >= 0.0 ? state(l.h, l.un, l.ut) : state(star.h, star.u, l.ut);
    }
    if (l.un - l.c >= 0.0) return state(l.h, l.un, l.ut);
    if (star.u - cStar >= 0.0) {
      const double un = (l.un + 2.0 * l.c) / 3.0;
      return state(un * un / g, un, l.ut);
    }
    return state(star.h, star.u, l.ut);
  }
  if (star.h >= r.h) {
    const double speed = r.un + r.c * std::sqrt((star.h + r.h) * star.h / (2.0 * r.h * r.h));
    return speed <= 0.0 ? state(r.h, r.un, r.ut) : state(star.h, star.u, r.ut);
  }
  if (r.un + r.c <= 0.0) return state(r.h, r.un, r.ut);
  if (star.u + cStar <= 0.0) return state(std::pow((2.0 * r.c - r.un) / 3.0, 2) / g, (r.un - 2.0 * r.c) / 3.0, r.ut);
  return state(star.h, star.u, r.ut);
}

}  // namespace KorvPlane
