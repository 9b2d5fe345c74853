// The intervals of a region's outputs as the river chain's and the plane's OUTPUT blocks check
// them: a restart_time_step of 0 writes a restart after every time step, thousands in a run of
// hours and the run many times slower, which no one means who wants to continue a run. And the
// restart intervals of the regions of a DOMAIN as its block checks them: a run of several
// regions continues from a time of which every region holds a restart, and each region writes
// its restarts on the multiples of its interval (keeping them back to the newest time the others
// hold, KORVcore/RestartPair.h), so regions whose intervals share no multiple before the end of
// the run can continue a killed run only from its start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

// The warning of a restart_time_step of 0 s; none for another. `written` says what a restart
// writes: "a restart file" of a chain, "its state to the restart file" of a plane.
std::optional<std::string> restartAtEveryStep(double restartTimeStep, const std::string& written);

// A region's restart interval [s] (a region that writes none during the run, 1E32 or more, is
// warned of by its OUTPUT block and left out here) and the end of its run.
struct RegionRestarts {
  std::string name;
  double interval;
  double end;
};
// The first time after the start that is a multiple of every interval, none before the earliest
// end (or past a million multiples of the longest interval, where a continue saves nothing).
std::optional<double> firstCommonRestartTime(const std::vector<RegionRestarts>& regions);
// The warning of two or more regions without such a time, naming each with its interval; none
// otherwise.
std::optional<std::string> noCommonRestartTime(const std::vector<RegionRestarts>& regions);

}  // namespace KORVparse
