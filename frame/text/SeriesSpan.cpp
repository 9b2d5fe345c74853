#include "text/SeriesSpan.h"

#include <sstream>

namespace korv::text {

std::optional<std::string> seriesAgainstRun(const std::string& file, const std::string& boundary, double lastTime,
                                            double lastValue, double runTime) {
  if (!(runTime > 0.0)) return std::nullopt;  // refused as it is
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary;
  if (lastTime < runTime) {
    text << " ends at t = " << lastTime << " s, but the region runs to total_run_time = " << runTime
         << " s: from then on the boundary holds its last value, " << lastValue << ".";
    if (lastTime < 0.1 * runTime) text << " Series times are seconds; are they written in hours?";
    return text.str();
  }
  if (runTime < 0.1 * lastTime) {
    text << " runs to t = " << lastTime << " s, but the region ends at total_run_time = " << runTime
         << " s: the run takes only the first " << runTime
         << " s of it. total_run_time is given in seconds; is it written in hours?";
    return text.str();
  }
  return std::nullopt;
}

}  // namespace korv::text
