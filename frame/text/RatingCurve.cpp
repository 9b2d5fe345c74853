#include "text/RatingCurve.h"

#include <sstream>

namespace korv::text {

std::optional<std::string> ratingCurveBelowTheBed(double highestLevel, double lowestBed) {
  if (!(highestLevel < lowestBed)) return std::nullopt;
  std::ostringstream text;
  text << "its highest level, " << highestLevel << " m, lies below the lowest bed along the boundary, " << lowestBed
       << " m, so the curve never meets the water there. A rating curve lists water-surface elevations above the "
          "bed (bed level plus depth) in the datum of the mesh; are its levels depths, or taken from another datum?";
  return text.str();
}

std::optional<std::string> ratingCurveOutOfOrder(const std::vector<double>& levels,
                                                  const std::vector<double>& discharges) {
  for (std::size_t i = 0; i + 1 < levels.size() && i + 1 < discharges.size(); ++i) {
    std::ostringstream text;
    if (!(levels[i + 1] > levels[i])) {
      text << "its levels do not rise from row to row: row " << i + 1 << " at " << levels[i] << " m, row " << i + 2
           << " at " << levels[i + 1]
           << " m. A rating curve lists the water-surface elevation [m], rising from row to row, then the "
              "discharge [m3/s]; are its rows out of order?";
      return text.str();
    }
    if (discharges[i + 1] < discharges[i]) {
      text << "its discharge falls while the level rises: row " << i + 1 << " gives " << discharges[i] << " m3/s at "
           << levels[i] << " m, row " << i + 2 << " " << discharges[i + 1] << " m3/s at " << levels[i + 1]
           << " m. A rating curve lists the water-surface elevation [m], then the discharge [m3/s], which rises "
              "with the level; are its columns swapped?";
      return text.str();
    }
  }
  return std::nullopt;
}

}  // namespace korv::text
