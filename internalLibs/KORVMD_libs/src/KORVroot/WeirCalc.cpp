#include "KORVroot/WeirCalc.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// Piecewise-linear reduction of the submergence ratio s, continuous at its break points.
double submergenceCurve(double s) {
  if (s >= 0.0 && s <= 0.3) return 1.0 - s / 3.0;
  if (s > 0.3 && s <= 0.5) return 1.05 - s / 2.0;
  if (s > 0.5 && s <= 0.8) return 1.133333333333 - (2.0 / 3.0) * s;
  if (s > 0.8 && s <= 0.95) return 1.666666666666 - (4.0 / 3.0) * s;
  if (s > 0.95) return 8.0 - 8.0 * s;
  return 1.0;
}

double reportedIfNegative(double discharge) {
  if (discharge < 0.0)
    getMessageReporter().report(1, "negative discharge over weir, this should never happen!");
  return discharge;
}

}  // namespace

WeirCalc::WeirCalc(double poleniCoefficient)
    : poleniCoefficient_(poleniCoefficient), automatic_(poleniCoefficient < 0.0) {}

double WeirCalc::coefficientFor(double r) const {
  if (!automatic_) return poleniCoefficient_;
  if (r >= 10.0 && r < 20.0) return 1.135;
  const double c = r >= 20.0 ? 1.06 * std::sqrt(r * r * r) : 0.611 + 0.08 * r;
  return c > 1.5 ? 1.0 : c;
}

double WeirCalc::getFreeDischarge(double weirHeight, double upstreamDepth) const {
  const double h = upstreamDepth - weirHeight;
  const double c = coefficientFor(h / weirHeight);
  return 0.6666666666666666 * c * std::sqrt(2.0 * getSettings().gravity * h * h * h);
}

double WeirCalc::getDischarge(double crestLevel, double upstreamLevel, double bottomLevel) const {
  return reportedIfNegative(
      getFreeDischarge(crestLevel - bottomLevel, upstreamLevel - bottomLevel));
}

double WeirCalc::getSubmergenceFactor(double crestLevel, double upstreamLevel,
                                      double downstreamLevel, double tolerance) const {
  if (downstreamLevel <= crestLevel + tolerance) return 1.0;
  if (upstreamLevel - crestLevel <= 0.0)
    getMessageReporter().report(
        1, "wse_high is below weir level although this was checked before!\nCheck out weirCalc");
  double s = (downstreamLevel - crestLevel) / (upstreamLevel - crestLevel);
  if (s < 0.0)
    getMessageReporter().report(
        1, "ration for weir reduction factor below zero!\nCheck out weirCalc");
  else
    s = std::min(s, 1.0);
  return submergenceCurve(s);
}

double WeirCalc::getSubmergedDischarge(double crestLevel, double upstreamLevel,
                                       double downstreamLevel, double bottomLevel,
                                       double tolerance) const {
  return reportedIfNegative(
      getFreeDischarge(crestLevel - bottomLevel, upstreamLevel - bottomLevel) *
      getSubmergenceFactor(crestLevel, upstreamLevel, downstreamLevel, tolerance));
}

}  // namespace Korvella
