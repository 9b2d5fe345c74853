#include "KORVchain/outputs/KCOutputSchedule.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KorvException.h"

namespace KorvChain {

Korvella::KeptSeries OutputSchedule::keptSeries() const {
  if (!(clock_.getTime() > clock_.getStartTime())) return {};
  return {{{0.0, clock_.getTime()}}};
}

void OutputSchedule::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  if (series.size() != 1 || series[0].size() != 1 || series[0][0].size() != 2)
    korv::fail("The restart '" + source + "' does not hold the time of its outputs' records as one number.");
  const double written = series[0][0][1];
  if (written != clock_.getStartTime()) return;
  for (const auto& output : outputs_) output->continueSchedule(written);
}

}  // namespace KorvChain
