// OutputSchedule: where the outputs of a river chain stand in their schedule, kept in its
// restarts (Korvella::KeptState), so that a run continued from a restart writes after the
// restart's time the records the uninterrupted run wrote there and no others, and takes its
// steps where that run took them. Every output of the uninterrupted run had written its record
// of the restart's time when the restart was written (the steps land on the outputs' times),
// while a new run writes its first records at its first step: the continued run's outputs are
// due next where the uninterrupted run's were once it had asked them all at the restart's time
// (an output that stays behind its times, Output::dueAfterAsking, behind them as well).
//
// Kept series: one row (0, the time up to which the outputs have written), then per output a
// row (its interval, its next due time); none at the start, before the first step, so that a
// run continued from the start state writes as a new one. A restart of an earlier version holds
// the time only, and an output whose row is missing or of another interval (a continued model
// with other outputs) is due on the first time of its schedule after the restart's time.
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <cstddef>
#include <functional>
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

  // writeIfDue of every output after a step: those of records in list order, then the restarts
  // (Output::isRestart), once the records' writers on threads of their own have finished
  // (Output::flushRecords), so that the records of a restart's time are in their files before
  // its restarts take their names (a run killed between the two continues from the restart
  // before). A restart keeps the due times the outputs will have once all of them were asked.
  void writeDueOutputs();
  // finalize of every output at the end of the run, in the same order.
  void finalizeOutputs(double time);

  Korvella::KeptSeries keptSeries() const override;
  // Moves the outputs on when the run starts at the kept time; a run that sets a start time of
  // its own (TIMESTEP start_time) starts their schedule anew. A restart whose schedule is no
  // time is an error naming it.
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  // Calls every output of records, then (settleRecords: after their flushRecords) every
  // restart, by its place in the list.
  void inOrder(const std::function<void(std::size_t)>& call, bool settleRecords);

  const TimeStep& clock_;
  const std::vector<std::unique_ptr<Output>>& outputs_;

  // The outputs asked at the current time, by their place in the list: an output that writes (a
  // restart that keeps this schedule) has already moved its own due time.
  std::vector<bool> asked_;
};

}  // namespace KorvChain
