/*
 * Builds the warnings about restart intervals and searches for the earliest restart time that
 * several regions share. The search walks up the multiples of the longest interval and tests each
 * against every region; the second warning is made only when that search comes back empty. The
 * results are returned as optionals, so reporting them is left to the caller.
 */
#include "KORVparse/top/OutputIntervals.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

std::optional<std::string> restartAtEveryStep(double restartTimeStep, const std::string& written) {
  if (restartTimeStep != 0.0) return std::nullopt;
  return "restart_time_step = 0 s: the region writes " + written +
         " after every time step, thousands of them in a run of hours, and runs many times slower. Without the tag "
         "only the end of the run is written (1E32); is an interval in seconds meant (1800 for every half hour)?";
}

std::optional<double> firstCommonRestartTime(const std::vector<RegionRestarts>& regions) {
  if (regions.empty()) return std::nullopt;
  double longest = 0.0;
  double end = regions.front().end;
  for (const RegionRestarts& region : regions) {
    longest = std::max(longest, region.interval);
    end = std::min(end, region.end);
  }
  // The tolerance is relative to the time, so rounding in k * longest does not hide a true
  // multiple. n >= 1 keeps a time far shorter than the interval, which rounds to 0, from counting.
  const auto multiple = [](double time, double interval) {
    const double n = std::round(time / interval);
    return n >= 1.0 && std::fabs(n * interval - time) <= 1e-9 * time;
  };
  // A shared time must also be a multiple of the longest interval, so no other candidates are
  // needed. Intervals 600 and 900 with end 7200: 900 fails (900 / 600 rounds to 2, and 1200 is not
  // 900), 1800 = 3 * 600 is returned. A time equal to the end does not count.
  for (double k = 1.0; k <= 1e6 && k * longest < end; ++k)
    if (std::all_of(regions.begin(), regions.end(),
                    [&](const RegionRestarts& region) { return multiple(k * longest, region.interval); }))
      return k * longest;
  return std::nullopt;
}

std::optional<std::string> noCommonRestartTime(const std::vector<RegionRestarts>& regions) {
  if (regions.size() < 2 || firstCommonRestartTime(regions)) return std::nullopt;
  std::string listed;
  double end = regions.front().end;
  for (const RegionRestarts& region : regions) {
    listed += (listed.empty() ? "'" : ", '") + region.name + "' every " + KORVtools::toString(region.interval) + " s";
    end = std::min(end, region.end);
  }
  return "The restarts of the regions (" + listed + ") share no time before the end of the run at " +
         KORVtools::toString(end) +
         " s: a run of them killed before its end can be continued only from its start, from a time of which every "
         "region holds a restart. Give them restart_time_step values with a common multiple within the run (the "
         "longest a multiple of the others: then every restart time of the longest).";
}

}  // namespace KORVparse
