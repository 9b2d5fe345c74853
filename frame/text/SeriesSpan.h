// A boundary's time series against the run it drives. A series that ends before the run leaves
// the boundary at its last value for the rest of the run; one that ends within a tenth of the
// run most likely has its times in hours. A run that ends within a tenth of its series most
// likely has its total_run_time in hours. The river chain and the plane check their
// hydrographs with it.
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

}  // namespace korv::text
