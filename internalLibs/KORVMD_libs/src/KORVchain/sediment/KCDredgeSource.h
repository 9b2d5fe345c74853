// DredgeSource: removes bed material at one cross section once the bed has risen more than
// the trigger height above the dredge level, and goes on until the bed is back within a
// tolerance of that level (type code 1). Only the dredgeable grain classes are taken, each by
// its share of the control volume, at most maximum_dredge_rate [m3/s]; with print_volumes the
// integrated (negative) volume goes to "source_dredge_<section>.txt".
#pragma once

#include "KORVchain/sediment/KCSourceSlk.h"

#include <string>
#include <vector>

namespace KORVparse {
class IRmorphextsrc1d;
}

namespace KorvChain {

class DredgeSource : public SourceSlk {
public:
  DredgeSource(const SedParameters& parameters, const KORVparse::IRmorphextsrc1d& block,
               const SourceClock& clock, double minWaterDepth, bool printVolumes);
  int getType() const override { return Dredge; }
  // The decision of the step and the class rates; before the rates are asked for.
  void updateDredging(Element& element, double dt);
  double getSource(std::size_t classIndex, double perClassValue, Element& element, double dt,
                   double phi, bool flag) override;
  bool isDredging() const { return dredging_; }
  double getDredgeLevel() const { return dredgeLevel_; }
  // The source's state, then whether a spell goes on (1 or 0) and the tolerance it stops at.
  std::vector<double> keptState() const override;
  bool takeUpState(const std::vector<double>& state) override;

private:
  const SedParameters& parameters_;
  std::vector<std::size_t> dredgeable_;
  std::vector<double> rates_;
  double dredgeLevel_;
  double triggerHeight_;
  double maximumRate_;
  bool dredging_ = false;
  double tolerance_;
};

}  // namespace KorvChain
