// The checks of a boundary's or source's time series (time, value) that the river chain's and
// the plane's blocks make at validation, so that what the run would refuse when it reaches the
// boundary is refused before it: times that do not rise, a first row after the region's start
// (text/SeriesSpan.h); and, for an inflow, a hydrograph of negative discharges, and columns the
// boundary does not read (warnings).
#pragma once

#include "KORVcore/StandardSerie.h"

#include <optional>
#include <string>

namespace KORVparse {

class InputBlock;

// What the series is to its region.
struct TimeSeriesUse {
  std::string file;           // as the command file names it
  std::string boundary;       // the block as messages name it: "boundary 'inflow' (hydrograph, upstream)"
  std::optional<double> start;  // the region's start time; none where only the run knows it
  bool inflow = false;        // a discharge that enters the region
  // What the boundary reads from the second column, "discharge"; where given, the columns
  // beyond it, which the boundary leaves unread, are warned about.
  std::string value = "";
};

// Adds the errors and warnings to block; the number of errors.
int checkTimeSeries(InputBlock& block, const TimeSeriesUse& use, const Korvella::SerieTable& rows);

}  // namespace KORVparse
