/*
 * Computes the discharge per unit width over a weir from levels or depths. Levels are first turned
 * into heights above the bottom, the free discharge follows from the head over the crest, and a
 * submergence factor scales it when the tailwater is high. Errors are reported as messages and the
 * calculation goes on.
 */
#include "KORVroot/WeirCalc.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "physics/Weir.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

double reportedIfNegative(double discharge) {
  // The value is returned unchanged after the report, not set to zero.
  if (discharge < 0.0)
    getMessageReporter().report(1, "negative discharge over weir, this should never happen!");
  return discharge;
}

}  // namespace

WeirCalc::WeirCalc(double poleniCoefficient)
    : poleniCoefficient_(poleniCoefficient), automatic_(poleniCoefficient < 0.0) {}

double WeirCalc::coefficientFor(double r) const {
  return automatic_ ? physics::poleniCoefficient(r) : poleniCoefficient_;
}

double WeirCalc::getFreeDischarge(double weirHeight, double upstreamDepth) const {
  // With a weir height of 2 and a depth of 2.5 the head is 0.5 and the ratio 0.25. The automatic
  // coefficient needs a weir height other than zero.
  const double h = upstreamDepth - weirHeight;
  return physics::poleniDischarge(coefficientFor(h / weirHeight), h, getSettings().gravity);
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
  // With the crest at 102, upstream at 102.5 and downstream at 102.3, s = 0.3 / 0.5 = 0.6. A
  // downstream level above the upstream one would exceed 1 and is cut to 1.
  double s = (downstreamLevel - crestLevel) / (upstreamLevel - crestLevel);
  if (s < 0.0)
    getMessageReporter().report(
        1, "ration for weir reduction factor below zero!\nCheck out weirCalc");
  else
    s = std::min(s, 1.0);
  return physics::submergenceFactor(s);
}

double WeirCalc::getSubmergedDischarge(double crestLevel, double upstreamLevel,
                                       double downstreamLevel, double bottomLevel,
                                       double tolerance) const {
  return reportedIfNegative(
      getFreeDischarge(crestLevel - bottomLevel, upstreamLevel - bottomLevel) *
      getSubmergenceFactor(crestLevel, upstreamLevel, downstreamLevel, tolerance));
}

}  // namespace Korvella
