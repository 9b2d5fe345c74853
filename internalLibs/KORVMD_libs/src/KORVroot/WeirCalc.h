// Discharge per unit crest width over a weir: the Poleni formula with a given coefficient or
// an automatic one from the ratio of head to weir height, reduced by a submergence factor
// when the downstream level rises above the crest. Levels in m above the common datum,
// discharges in m2/s; gravity from the settings. Stateless after construction.
#pragma once

namespace Korvella {

class WeirCalc {
public:
  // A negative coefficient selects the automatic coefficient.
  explicit WeirCalc(double poleniCoefficient);
  virtual ~WeirCalc() = default;

  // Free flow with the head upstreamDepth - weirHeight.
  double getFreeDischarge(double weirHeight, double upstreamDepth) const;
  double getDischarge(double crestLevel, double upstreamLevel, double bottomLevel) const;
  // Factor in [0, 1]; 1 while the downstream level is at most crest + tolerance.
  double getSubmergenceFactor(double crestLevel, double upstreamLevel, double downstreamLevel,
                              double tolerance) const;
  double getSubmergedDischarge(double crestLevel, double upstreamLevel, double downstreamLevel,
                               double bottomLevel, double tolerance) const;

  // The coefficient used for a head over weir-height ratio r.
  double coefficientFor(double headOverHeight) const;

private:
  double poleniCoefficient_;
  bool automatic_;
};

}  // namespace Korvella
