// StepRules: what the time step of a river chain carries from one step to the next, kept in its
// restarts (Korvella::KeptState) so that a continued run takes the steps of the uninterrupted
// one: the step taken last (the rules' "old" step) and the state of the step rule of every
// boundary at both ends (BoundaryFlux::getStepRuleState).
//
// Kept series: the first holds one row (0, the last step); then, for the upstream end and then
// the downstream end, one series per boundary of that end, its state as rows (k, value k).
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <string>

namespace KorvChain {

class MultiBoundary;
class TimeStep;

class StepRules : public Korvella::KeptState {
public:
  StepRules(TimeStep& clock, MultiBoundary& upstream, MultiBoundary& downstream)
      : clock_(clock), ends_{&upstream, &downstream} {}

  Korvella::KeptSeries keptSeries() const override;
  // A restart whose boundaries or states do not match the chain's is an error naming it.
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  TimeStep& clock_;
  MultiBoundary* ends_[2];
};

}  // namespace KorvChain
