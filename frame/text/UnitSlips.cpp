/*
 * Compares a slope and a series of concentrations with plausible bounds and returns a message when
 * a value probably has the wrong unit.
 */
#include "text/UnitSlips.h"

#include <sstream>

namespace korv::text {

std::optional<std::string> slopeNotPerMille(double slope) {
  // Zero, negative slopes and exactly 0.1 give no warning; 0.005 does.
  if (!(slope > 0.0 && slope < smallestSlopePerMille)) return std::nullopt;
  std::ostringstream text;
  text << "The slope you defined (" << slope
       << ") is very small. Please note that you have to supply per mil values. E.g. a slope of 5% would "
          "correspond to 50!";
  return text.str();
}

std::optional<std::string> concentrationBeyondTheBed(const std::string& file, const std::string& boundary,
                                                     const std::vector<std::vector<double>>& rows, double porosity) {
  // With a porosity of 0.4 the bound is 0.6, so a concentration of 5 is reported, with 5 / 2650,
  // about 0.0019, as its reading in g/l.
  const double solid = 1.0 - porosity;
  for (const std::vector<double>& row : rows) {
    // Rows without a second cell are skipped, and a value equal to the bound passes.
    if (row.size() < 2 || !(row.back() > solid)) continue;
    std::ostringstream text;
    text << "The series file '" << file << "' of the " << boundary << " gives a concentration of " << row.back()
         << " at t = " << row.front() << " s, more solid than the bed holds (1 - porosity = " << solid
         << "): the concentration is a volume fraction (m3 of sediment per m3 of water). Is it written in g/l? "
         << row.back() << " g/l of quartz is a volume fraction of " << row.back() / 2650.0 << ".";
    return text.str();
  }
  return std::nullopt;
}

}  // namespace korv::text
