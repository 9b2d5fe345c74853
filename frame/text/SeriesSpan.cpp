#include "text/SeriesSpan.h"

#include <sstream>

namespace korv::text {

std::optional<std::string> seriesEndsEarly(const std::string& file, const std::string& boundary,
                                           double lastTime, double lastValue, double runTime) {
  if (!(lastTime < 0.1 * runTime)) return std::nullopt;
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary << " ends at t = " << lastTime
       << " s, but the region runs to total_run_time = " << runTime
       << " s: from then on the boundary holds its last value, " << lastValue
       << ". Series times are seconds; are they written in hours?";
  return text.str();
}

}  // namespace korv::text
