/*
 * Asks a river chain's outputs in a fixed order and carries their due times from one run to the
 * next. writeDueOutputs marks an output as asked before calling it, so that a keptSeries call
 * during a restart's write can tell moved due times from those still to be predicted. takeUpSeries
 * puts the kept times back into the outputs.
 */
#include "KORVchain/outputs/KCOutputSchedule.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvChain {

void OutputSchedule::writeDueOutputs() {
  asked_.assign(outputs_.size(), false);
  // Found out beforehand so that inOrder waits for the record writers only when a restart is due.
  const bool restartDue = std::any_of(outputs_.begin(), outputs_.end(), [this](const std::unique_ptr<Output>& output) {
    return output->isRestart() && clock_.getTime() >= output->getNextOutputTime();
  });
  inOrder(
      [this](std::size_t k) {
        asked_[k] = true;
        outputs_[k]->writeIfDue();
      },
      restartDue);
}

void OutputSchedule::finalizeOutputs(double time) {
  inOrder([this, time](std::size_t k) { outputs_[k]->finalize(time); }, true);
}

void OutputSchedule::inOrder(const std::function<void(std::size_t)>& call, bool settleRecords) {
  for (std::size_t k = 0; k < outputs_.size(); ++k)
    if (!outputs_[k]->isRestart()) call(k);
  if (settleRecords)
    for (const auto& output : outputs_)
      if (!output->isRestart()) output->flushRecords();
  for (std::size_t k = 0; k < outputs_.size(); ++k)
    if (outputs_[k]->isRestart()) call(k);
}

Korvella::KeptSeries OutputSchedule::keptSeries() const {
  if (!(clock_.getTime() > clock_.getStartTime())) return {};
  Korvella::SerieTable dues;
  // An output beyond the end of asked_, as before the first pass, counts as not asked.
  for (std::size_t k = 0; k < outputs_.size(); ++k)
    dues.push_back({outputs_[k]->getInterval(), outputs_[k]->dueAfterAsking(k < asked_.size() && asked_[k])});
  Korvella::KeptSeries kept = keptNumber(clock_.getTime());
  kept.push_back(std::move(dues));
  return kept;
}

void OutputSchedule::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  if (series.empty() || series.size() > 2)
    korv::fail("The restart '" + source + "' holds the schedule of the river chain's outputs in " +
               std::to_string(series.size()) + " series, not in the time and the due times.");
  // takenUpNumber accepts exactly one series, so the first is passed without the due times.
  const double written = takenUpNumber(Korvella::KeptSeries(1, series[0]), source,
                                       "the time of its outputs' records");
  if (written != clock_.getStartTime()) return;
  const Korvella::SerieTable none;
  const Korvella::SerieTable& dues = series.size() == 2 ? series[1] : none;
  for (std::size_t k = 0; k < outputs_.size(); ++k) {
    Output& output = *outputs_[k];
    // A row (10, 40) sets the due time to 40 if the interval is still 10; with an interval of 15
    // and a restart at 30 the output is due at 45.
    if (k < dues.size() && dues[k].size() == 2 && dues[k][0] == output.getInterval())
      output.continueScheduleAt(dues[k][1]);
    else
      output.continueSchedule(written);
  }
}

}  // namespace KorvChain
