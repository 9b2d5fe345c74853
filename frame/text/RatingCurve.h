// The rating curve of a boundary (water-surface elevation, then discharge) against the bed along
// the boundary, as both plane models check it: a curve whose every level lies below the lowest
// bed there never meets the water of the boundary's cells, so the discharge it gives follows
// nothing the model computes.
#pragma once

#include <optional>
#include <string>

namespace korv::text {

// What is wrong and what to do, when the curve's highest level lies below the lowest bed along
// its boundary; none otherwise (a curve that starts below the bed and rises above it is sound).
std::optional<std::string> ratingCurveBelowTheBed(double highestLevel, double lowestBed);

}  // namespace korv::text
