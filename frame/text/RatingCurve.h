// The rating curve of a boundary (water-surface elevation, then discharge), as the plane
// models and the river chain check it: its rows in order, and against the bed along the
// boundary (a curve whose every level lies below the lowest bed there never meets the water of
// the boundary, so the discharge it gives follows nothing the model computes).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korv::text {

// What is wrong and what to do, when the curve's highest level lies below the lowest bed along
// its boundary; none otherwise (a curve that starts below the bed and rises above it is sound).
std::optional<std::string> ratingCurveBelowTheBed(double highestLevel, double lowestBed);

// What is wrong when the rows are out of order: a level that does not rise above the one of
// the row before, or a discharge that falls while the level rises (the columns swapped); the
// first such pair of rows (from 1); none for a sound curve. The rows are (level, discharge) in
// the file's order.
std::optional<std::string> ratingCurveOutOfOrder(const std::vector<double>& levels,
                                                  const std::vector<double>& discharges);

}  // namespace korv::text
