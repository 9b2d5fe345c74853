#include "KORVchain/hydraulics/KCHydraulicCycle.h"

#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

bool HydraulicCycle::countPass() {
  const bool hydraulic = passes_ >= cycle_;
  if (hydraulic) passes_ = 0;
  ++passes_;
  return hydraulic;
}

Korvella::KeptSeries HydraulicCycle::keptSeries() const { return keptNumber(passes_); }

void HydraulicCycle::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const double passes =
      takenUpNumber(series, source, "the passes since the last hydraulic step");
  if (!(passes >= 0.0 && passes == std::floor(passes) && passes < 1e9))
    korv::fail("The restart '" + source + "' holds " + KORVtools::toString(passes) +
               " passes since the river chain's last hydraulic step, not a whole number from 0 "
               "up.");
  passes_ = static_cast<int>(passes);
}

}  // namespace KorvChain
