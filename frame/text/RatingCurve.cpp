/*
 * Checks a table of levels and discharges and returns its findings as sentence endings for the
 * caller to prefix. The overload taking rows splits them into two columns and passes these to the
 * other overload, which tests the row order first, then the highest level against the bed, then
 * the lowest. A fault ends that sequence, so bed warnings arise only for a curve that is in order
 * and reaches at least up to the bed. No state is kept between calls.
 */
#include "text/RatingCurve.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace korv::text {

std::optional<std::string> ratingCurveBelowTheBed(double highestLevel, double lowestBed) {
  // A highest level equal to the bed gives no fault.
  if (!(highestLevel < lowestBed)) return std::nullopt;
  std::ostringstream text;
  text << "its highest level, " << highestLevel << " m, lies below the lowest bed along the boundary, " << lowestBed
       << " m, so the curve never meets the water there. A rating curve lists water-surface elevations above the "
          "bed (bed level plus depth) in the datum of the mesh; are its levels depths, or taken from another datum?";
  return text.str();
}

std::optional<std::string> ratingCurveOutOfOrder(const std::vector<double>& levels,
                                                  const std::vector<double>& discharges) {
  // Adding 1 to the index, rather than subtracting 1 from an unsigned size, keeps empty columns
  // from wrapping round. Columns of unequal length are compared as far as the shorter one reaches.
  for (std::size_t i = 0; i + 1 < levels.size() && i + 1 < discharges.size(); ++i) {
    std::ostringstream text;
    // Written as "not greater", so two equal levels are a fault as well: 2.0 followed by 2.0 is
    // reported as rows 1 and 2.
    if (!(levels[i + 1] > levels[i])) {
      text << "its levels do not rise from row to row: row " << i + 1 << " at " << levels[i] << " m, row " << i + 2
           << " at " << levels[i + 1]
           << " m. A rating curve lists the water-surface elevation [m], rising from row to row, then the "
              "discharge [m3/s]; are its rows out of order?";
      return text.str();
    }
    // Equal discharges pass, so a curve may begin with several rows of 0.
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

RatingCurveFindings checkRatingCurve(const std::vector<double>& levels, const std::vector<double>& discharges,
                                     std::optional<double> lowestBed) {
  RatingCurveFindings findings;
  findings.fault = ratingCurveOutOfOrder(levels, discharges);
  // Both columns must hold a value from here on, because the extremes are dereferenced and the
  // first discharge is read.
  if (findings.fault || !lowestBed || levels.empty() || discharges.empty()) return findings;
  // The order check stops at the shorter column, so the search does not rely on the levels being
  // sorted to their end.
  const auto [lowest, highest] = std::minmax_element(levels.begin(), levels.end());
  findings.fault = ratingCurveBelowTheBed(*highest, *lowestBed);
  if (findings.fault) return findings;
  // Levels a centimetre off the bed are taken as at it.
  std::ostringstream text;
  // With the bed at 10 m, a lowest level of 9.98 warns here, 9.995 warns in neither branch, and
  // 10.02 goes on to the test of the first discharge.
  if (*lowest < *lowestBed - 0.01) {
    text << "its lowest level, " << *lowest << " m, lies below the lowest bed along the boundary, " << *lowestBed
         << " m: its rows below the bed never apply. A rating curve lists the water-surface elevation, then the "
            "discharge; are its columns swapped, or its levels depths?";
    findings.warnings.push_back(text.str());
  } else if (*lowest > *lowestBed + 0.01 && discharges.front() != 0.0) {
    // A curve that starts at a crest with no discharge gives 0 below it: sound.
    text << "its first level, " << *lowest << " m, lies above the lowest bed along the boundary, " << *lowestBed
         << " m, and its first discharge is " << discharges.front()
         << " m3/s: below its first level the curve gives no discharge, and the run stops when the water falls "
            "below it. Start the curve at the bed, or where its discharge is 0.";
    findings.warnings.push_back(text.str());
  }
  return findings;
}

RatingCurveFindings checkRatingCurve(const std::vector<std::vector<double>>& rows, std::optional<double> lowestBed) {
  std::vector<double> levels, discharges;
  levels.reserve(rows.size());
  discharges.reserve(rows.size());
  for (const std::vector<double>& row : rows) {
    // Each row must hold at least one value.
    levels.push_back(row.front());
    // A row of one value serves as both level and discharge, which keeps the two columns equally
    // long.
    discharges.push_back(row.size() > 1 ? row[1] : row.back());
  }
  RatingCurveFindings findings = checkRatingCurve(levels, discharges, lowestBed);
  // Only the first row's width counts, and this warning is added even beside a fault.
  if (!rows.empty() && rows.front().size() > 2)
    findings.warnings.push_back("it holds " + std::to_string(rows.front().size()) +
                                " columns, but the boundary reads only the first two, the water-surface elevation "
                                "and the discharge, and leaves the others unread. Is its second column the discharge?");
  return findings;
}

}  // namespace korv::text
