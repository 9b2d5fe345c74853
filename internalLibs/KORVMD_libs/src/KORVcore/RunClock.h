// The clock of a region's run: time in seconds as a double, advanced by its steps. Far out, the
// doubles lie so far apart that a step no longer moves the clock (a total_run_time of 1e308 s
// with steps of a second would never end); the regions refuse such a run time at their set-up
// and stop a run whose step no longer moves its clock.
#pragma once

#include <string>

namespace Korvella {

// Whether steps of `step` seconds still move a clock at `time` to within a thousandth of the
// step (the spacing of doubles at `time` at most 1e-3 step).
bool clockResolves(double time, double step);

// The set-up check of a region's end time: unless the clock at the end time resolves the
// region's steps of `step` s (its largest, named by `stepName`), an error (level 1) naming the
// region (as "the KORVSUB region 'soil'") and both values.
void checkRunTime(const std::string& region, double endTime, double step, const std::string& stepName);

// What a region adds to the report of a fault that stopped its step: "The region 'river' stopped
// in its step to t = 5411 s." (the time the step was to reach).
std::string stoppedInStepText(const std::string& region, double time);

}  // namespace Korvella
