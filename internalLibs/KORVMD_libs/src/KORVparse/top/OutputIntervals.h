// The intervals of a region's outputs as the river chain's and the plane's OUTPUT blocks check
// them: a restart_time_step of 0 writes a restart after every time step, thousands in a run of
// hours and the run many times slower, which no one means who wants to continue a run.
#pragma once

#include <optional>
#include <string>

namespace KORVparse {

// The warning of a restart_time_step of 0 s; none for another. `written` says what a restart
// writes: "a restart file" of a chain, "its state to the restart file" of a plane.
std::optional<std::string> restartAtEveryStep(double restartTimeStep, const std::string& written);

}  // namespace KORVparse
