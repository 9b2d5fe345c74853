// A boundary's time series against the run it drives: a series that ends long before the run
// most likely has its times in hours, and the boundary then holds its last value for the rest
// of the run. The river chain and the plane check their hydrographs with it.
#pragma once

#include <optional>
#include <string>

namespace korv::text {

// The warning for a series of the file that ends at lastTime (its last value lastValue) within
// a tenth of the region's total_run_time; none otherwise. `boundary` names the boundary as the
// message shows it, e.g. "boundary 'inflow' (hydrograph, upstream)".
std::optional<std::string> seriesEndsEarly(const std::string& file, const std::string& boundary,
                                           double lastTime, double lastValue, double runTime);

}  // namespace korv::text
