/*
 * Turns an opening and the depths on both sides of a gate into a discharge per metre of width. The
 * free and submerged paths share one contraction and one discharge formula; submergence only
 * multiplies the result by a factor m.
 */
#include "KORVplane/hydraulics/KPGate.h"

#include "KORVcore/Settings.h"
#include "physics/Gate.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

// Clamped to 0..1, so that 1 - r * r under the root in contraction cannot go negative when the
// opening exceeds the depth.
double ratio(double a, double b) { return std::min(1.0, std::max(0.0, a / b)); }

}  // namespace

double Gate::computeDischarge(double a, double h0, double hc) const {
  if (a <= 0.0 || h0 <= 0.0) return 0.0;
  const double mu = automatic_ ? (hc / a) / std::sqrt(1.0 + hc / h0) : my_;
  return physics::gateDischarge(mu, a, h0, Korvella::getSettings().gravity);
}

double Gate::contraction(double a, double h0) const {
  const double r = ratio(a, h0);
  return 1.0 / (1.0 + 0.64 * std::sqrt(1.0 - r * r));
}

double Gate::getFreeDischarge(double a, double h0) const {
  if (a <= 0.0 || h0 <= 0.0) return 0.0;
  return computeDischarge(a, h0, contraction(a, h0) * a);
}

double Gate::getDischarge(double a, double h0, double hd) const {
  // Written as a negation so that a depth that is no number also gives 0.
  if (!(h0 > hd) || a <= 0.0 || h0 <= 0.0) return 0.0;
  const double r = ratio(a, h0);
  const double cc = contraction(a, h0);
  // With a = h0, r and cc are 1 and this is 0.5 a (3 - 1) = h0, so no hd below h0 counts as
  // submerged.
  const double conjugate = 0.5 * cc * a * (std::sqrt(1.0 + 16.0 * h0 / (cc * a * (1.0 + cc * r))) - 1.0);
  double m = 1.0;
  if (hd > conjugate && automatic_) {
    const double s = ratio(a, hd);
    const double big = 1.0 - 2.0 * cc * r * (1.0 - cc * s);
    m = std::sqrt((big - std::sqrt((hd / h0) * (hd / h0) + big * big - 1.0)) * (1.0 + cc * r));
  }
  return computeDischarge(a, h0, cc * a) * m;
}

}  // namespace KorvPlane
