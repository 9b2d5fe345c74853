/*
 * Keeps the momentum option and the sink file for outflows that set discharge_ and momentumRate_
 * and then call writeLineIfDue.
 */
#include "KORVchain1d/KCLateralOutflow.h"

#include "KORVparse/chain/IRextsrc1d.h"

#include <iomanip>
#include <sstream>

namespace KorvChain {

// Only the exact text "yes" turns the momentum sink on.
LateralOutflow::LateralOutflow(double startTime, double outputInterval,
                               const KORVparse::IRextsrc1d& block)
    : momentumSink_(block.momentum_sink_ == "yes"), momentumFactor_(block.momentum_factor_),
      file_(startTime, outputInterval) {}

void LateralOutflow::setName(const std::string& path, const CountedLines::Opener& open) {
  std::ostringstream header;
  header << "Time [s]" << std::setw(20) << "Q [m3/s]" << std::setw(20) << "Momentum [m4/s2]";
  file_.create(path + "Sink.txt", header.str(), open);
}

// Writes the members as they stand, so a step must set them first; written() follows only after an
// actual line.
void LateralOutflow::writeLineIfDue() {
  if (!file_.due()) return;
  file_.stream() << std::setprecision(4) << file_.getClock() << std::setw(20) << discharge_
                 << std::setw(20) << momentumRate_ << '\n';
  file_.written();
}

}  // namespace KorvChain
