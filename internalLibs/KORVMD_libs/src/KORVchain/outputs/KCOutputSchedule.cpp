#include "KORVchain/outputs/KCOutputSchedule.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCOutput.h"

namespace KorvChain {

Korvella::KeptSeries OutputSchedule::keptSeries() const {
  if (!(clock_.getTime() > clock_.getStartTime())) return {};
  return keptNumber(clock_.getTime());
}

void OutputSchedule::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const double written = takenUpNumber(series, source, "the time of its outputs' records");
  if (written != clock_.getStartTime()) return;
  for (const auto& output : outputs_) output->continueSchedule(written);
}

}  // namespace KorvChain
