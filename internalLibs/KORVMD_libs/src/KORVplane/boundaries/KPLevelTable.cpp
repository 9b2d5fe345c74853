/*
 * Checks h-Q tables before they are read by water level: one function compares neighbouring rows,
 * the other holds the highest level against the bed, and both end in korv::fail with the file's
 * name.
 */
#include "KORVplane/boundaries/KPLevelTable.h"

#include "KorvException.h"
#include "text/RatingCurve.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace KorvPlane {

void checkRisingLevels(const Korvella::SerieTable& rows, const std::string& file) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Equal levels fail as well. A comparison that involves an empty row is skipped, as there is
    // no level to read.
    if (rows[i].empty() || rows[i - 1].empty() || rows[i][0] > rows[i - 1][0]) continue;
    std::ostringstream text;
    text << "The water levels of the h-Q table in the file '" << file << "' must increase strictly, but row "
         << i + 1 << " (" << rows[i][0] << ") does not lie above row " << i << " (" << rows[i - 1][0] << ").";
    korv::fail(text.str());
  }
}

void checkLevelsAboveTheBed(const Korvella::SerieTable& rows, const std::string& file, const std::string& string,
                            double lowestBed) {
  // Minus infinity lies below every finite level and so doubles as the mark that no row held one.
  double highest = -std::numeric_limits<double>::infinity();
  for (const auto& row : rows)
    if (!row.empty()) highest = std::max(highest, row[0]);
  if (highest == -std::numeric_limits<double>::infinity()) return;  // no rows to judge
  if (const auto fault = korv::text::ratingCurveBelowTheBed(highest, lowestBed))
    korv::fail("The h-Q table in the file '" + file + "' of the boundary on the string '" + string + "': " + *fault);
}

}  // namespace KorvPlane
