// A boundary's time series against the run it drives. A series that ends before the run leaves
// the boundary at its last value for the rest of the run; one that ends within a tenth of the
// run most likely has its times in minutes or hours, whichever reads it nearest to the run. A
// run that ends within a tenth of its series most likely has its total_run_time in minutes or
// hours, the same way. A series whose times do not rise, or whose first row
// lies after the region's start, gives the boundary no value at some time of the run, which the
// run refuses when it gets there; a hydrograph of negative discharges draws water out through an
// inflow. The river chain and the plane check their boundaries' series with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korv::text {

// The warning for the rows (time, value) of a series of the file against the region's
// total_run_time; none when the series spans the run and the run more than a tenth of the
// series. The series lasts up to its last change: rows that only hold its last value (a last row
// at 1e6 s) do not count. `boundary` names the boundary as the message shows it, e.g. "boundary
// 'inflow' (hydrograph, upstream)".
std::optional<std::string> seriesAgainstRun(const std::string& file, const std::string& boundary,
                                            const std::vector<std::vector<double>>& rows, double runTime);

// The fault of a series whose times (its first column) do not rise from row to row: a time
// given twice or one that falls, with the first such pair of rows (counted from 1 among the
// rows of numbers); none for rising times.
std::optional<std::string> seriesTimesOutOfOrder(const std::string& file, const std::string& boundary,
                                                 const std::vector<std::vector<double>>& rows);

// The fault of a series whose first row lies after the time the region starts at (0 s, or the
// time of the restart it continues from): the boundary has no value before that row.
std::optional<std::string> seriesStartsAfterTheStart(const std::string& file, const std::string& boundary,
                                                     const std::vector<std::vector<double>>& rows, double start);

// The warning of a hydrograph (time, discharge) that gives a negative discharge: an inflow's
// discharge enters the region, a negative one draws water out of it through the inflow. The first
// negative row; none when every discharge is 0 or more.
std::optional<std::string> negativeInflow(const std::string& file, const std::string& boundary,
                                          const std::vector<std::vector<double>>& rows);

}  // namespace korv::text
