// The rating curve of a boundary (water-surface elevation, then discharge), as the plane
// models and the river chain check it: its rows in order, and against the bed along the
// boundary (a curve whose every level lies below the lowest bed there never meets the water of
// the boundary, so the discharge it gives follows nothing the model computes; one whose first
// level lies below the bed most likely has its columns swapped; one that starts above the bed
// gives 0 below its first level when its first discharge is 0, a crest, and stops the run there
// otherwise).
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

// The faults of a curve (refused) and what it most likely means other than written (warned):
// the rows out of order, every level below the bed (faults); with the lowest bed along the
// boundary known, a first level below it, or above it with a first discharge other than 0
// (warnings). The texts follow the caller's
// naming of the curve ("The rating curve 'q.txt' of the boundary 'out' (hqrelation): ").
struct RatingCurveFindings {
  std::optional<std::string> fault;
  std::vector<std::string> warnings;
};
RatingCurveFindings checkRatingCurve(const std::vector<double>& levels, const std::vector<double>& discharges,
                                     std::optional<double> lowestBed);
// The same for the rows of a series file: the level first, the discharge second, as the boundary
// reads them; columns beyond them warned.
RatingCurveFindings checkRatingCurve(const std::vector<std::vector<double>>& rows, std::optional<double> lowestBed);

}  // namespace korv::text
