// OutputSchedule: where the outputs of a river chain stand in their schedule, kept in its
// restarts (Korvella::KeptState), so that a run continued from a restart writes after the
// restart's time the records the uninterrupted run wrote there and no others. Every output of
// the uninterrupted run had written its record of the restart's time when the restart was
// written (the steps land on the outputs' times), while a new run writes its first records at
// its first step: the continued run's outputs are first due on the next time of their
// schedule (Korvella::nextOutputTime) instead.
//
// Kept series: one row (0, the time up to which the outputs have written); none at the start,
// before the first step, so that a run continued from the start state writes as a new one.
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <memory>
#include <string>
#include <vector>

namespace KorvChain {

class Output;
class TimeStep;

class OutputSchedule : public Korvella::KeptState {
public:
  // The outputs the chain makes; it may add some after this.
  OutputSchedule(const TimeStep& clock, const std::vector<std::unique_ptr<Output>>& outputs)
      : clock_(clock), outputs_(outputs) {}

  Korvella::KeptSeries keptSeries() const override;
  // Moves the outputs on when the run starts at the kept time; a run that sets a start time of
  // its own (TIMESTEP start_time) starts their schedule anew. A restart whose schedule is no
  // time is an error naming it.
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  const TimeStep& clock_;
  const std::vector<std::unique_ptr<Output>>& outputs_;
};

}  // namespace KorvChain
