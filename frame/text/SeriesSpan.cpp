#include "text/SeriesSpan.h"

#include <sstream>

namespace korv::text {

std::optional<std::string> seriesAgainstRun(const std::string& file, const std::string& boundary,
                                            const std::vector<std::vector<double>>& rows, double runTime) {
  if (!(runTime > 0.0) || rows.empty() || rows.back().size() < 2) return std::nullopt;  // refused as they are
  const double lastTime = rows.back().front();
  const double lastValue = rows.back().back();
  std::size_t held = rows.size() - 1;  // the first row of the last value's run
  while (held > 0 && rows[held - 1].size() >= 2 && rows[held - 1].back() == lastValue) --held;
  const double lastChange = rows[held].front();
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary;
  if (lastTime < runTime) {
    text << " ends at t = " << lastTime << " s, but the region runs to total_run_time = " << runTime
         << " s: from then on the boundary holds its last value, " << lastValue << ".";
    if (lastTime < 0.1 * runTime) text << " Series times are seconds; are they written in hours?";
    return text.str();
  }
  if (runTime < 0.1 * lastChange) {
    text << " changes up to t = " << lastChange << " s, but the region ends at total_run_time = " << runTime
         << " s: the run takes only the first " << runTime
         << " s of it. total_run_time is given in seconds; is it written in hours?";
    return text.str();
  }
  return std::nullopt;
}

}  // namespace korv::text
