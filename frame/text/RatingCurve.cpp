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

}  // namespace korv::text
