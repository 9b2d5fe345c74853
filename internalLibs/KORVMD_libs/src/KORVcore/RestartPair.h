// RestartPair: the rule of the regions that keep two restarts, each new one replacing one of
// them: "<file>" the latest state and "<file>_previous" one before it (a river chain's moving
// bed with its sediment and topography restarts, a subsurface region). A run of several regions
// continues from a time of which every region holds a restart (examples/tools/continue_krc.py's
// "latest"), and their restart intervals may differ (a soil every 20 s, the plane above it every
// 60 s): so a region keeps its restarts back to the newest time the others hold too. The new
// restart replaces the latest one in place when that holds its time already (the first state of a
// run continued from it, the end state of a run that ends on a restart time) or when the others do
// not hold the latest's time but hold the previous one's; otherwise the latest becomes the
// previous. At every moment the pair then holds the newest time every region holds, whatever the
// intervals: a common multiple of them, or the run's start.
#pragma once

#include <functional>
#include <optional>

namespace Korvella {

// Two restart times are one within their rounding (1e-9 of the time, at least 1e-9 s).
bool sameRestartTime(double a, double b);

// The times the two restarts hold (none: no such file, or one that tells no time).
struct RestartPairTimes {
  std::optional<double> latest;
  std::optional<double> previous;
};

// Whether the restart of `time` makes the latest one the previous (true) or replaces the latest
// in place, the previous staying (false). heldByOthers: whether every other region of the run
// holds a restart of a time; none: the region is alone (they all do).
bool latestBecomesPrevious(const RestartPairTimes& held, double time, const std::function<bool(double)>& heldByOthers);

// The times after a restart of `time` was written by that rule.
RestartPairTimes afterWriting(const RestartPairTimes& held, double time, bool latestBecamePrevious);

// Whether the pair holds a restart of the time.
bool holdsTime(const RestartPairTimes& held, double time);

}  // namespace Korvella
