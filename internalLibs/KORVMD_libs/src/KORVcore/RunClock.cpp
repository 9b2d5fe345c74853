/*
 * Tests whether a run's clock can still advance by its step, using the gap between neighbouring
 * doubles, and words the related messages.
 */
#include "KORVcore/RunClock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace Korvella {

bool clockResolves(double time, double step) {
  if (!std::isfinite(time) || !std::isfinite(step)) return false;
  // Near 1e16 the gap is 2, far above the 0.001 allowed for a step of 1 s; at 5411 it is about
  // 9e-13. A step of 0 fails at any time, as the gap is never 0.
  const double spacing = std::nextafter(std::fabs(time), std::numeric_limits<double>::infinity()) - std::fabs(time);
  return spacing <= 1e-3 * std::fabs(step);
}

void checkRunTime(const std::string& region, double endTime, double step, const std::string& stepName) {
  if (clockResolves(endTime, step)) return;
  getMessageReporter().report(
      1, "The total_run_time " + KORVtools::toString(endTime) + " s of " + region +
             " cannot be run: so far out the clock no longer resolves its steps of " + KORVtools::toString(step) +
             " s (" + stepName + "), so that the run would never end. Please give a shorter total_run_time.");
}

std::string stoppedInStepText(const std::string& region, double time) {
  std::ostringstream text;
  text << "The region '" << region << "' stopped in its step to t = " << time << " s.";
  return text.str();
}

}  // namespace Korvella
