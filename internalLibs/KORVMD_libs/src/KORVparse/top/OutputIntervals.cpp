#include "KORVparse/top/OutputIntervals.h"

namespace KORVparse {

std::optional<std::string> restartAtEveryStep(double restartTimeStep, const std::string& written) {
  if (restartTimeStep != 0.0) return std::nullopt;
  return "restart_time_step = 0 s: the region writes " + written +
         " after every time step, thousands of them in a run of hours, and runs many times slower. Without the tag "
         "only the end of the run is written (1E32); is an interval in seconds meant (1800 for every half hour)?";
}

}  // namespace KORVparse
