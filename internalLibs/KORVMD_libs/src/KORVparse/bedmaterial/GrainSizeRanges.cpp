/*
 * Compares grain diameters with the range a bed-load formula covers and turns each class outside
 * it into a warning text. The second function fetches the diameters from the block tree and
 * attaches the texts to the formula's block.
 */
#include "KORVparse/bedmaterial/GrainSizeRanges.h"

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/tree/InputBlock.h"

#include "physics/BedloadGrainRanges.h"

#include <sstream>

namespace KORVparse {

std::vector<std::string> grainSizesOutsideTheFormula(const std::string& formula, const std::vector<double>& diameters) {
  std::vector<std::string> warnings;
  const physics::BedloadGrainRange* range = physics::bedloadGrainRange(formula);
  if (range == nullptr) return warnings;
  for (std::size_t i = 0; i < diameters.size(); ++i) {
    const double d = diameters[i];
    // Both limits count as inside.
    if (d >= range->smallest && d <= range->largest) continue;
    std::ostringstream text;
    text << "The grain class " << i + 1 << " of " << d << " mm lies outside the grain sizes of the bed-load "
         << "formula '" << formula << "' (" << range->smallest << " to " << range->largest << " mm).";
    // Tests whether the diameter fits once taken as metres: with a range of 1 to 10 mm, 0.005
    // becomes 5 and gets the hint, 0.0005 becomes 0.5 and does not.
    if (d * 1000.0 >= range->smallest && d * 1000.0 <= range->largest)
      text << " GRAIN_CLASS takes its diameters in mm: " << d << " reads as " << d * 1000.0 << " micrometres.";
    warnings.push_back(text.str());
  }
  return warnings;
}

void warnOfGrainSizesOutsideTheFormula(InputBlock& formulaBlock, const std::string& formula) {
  // The path climbs from FORMULA over BEDLOAD to MORPHOLOGY; without a GRAIN_CLASS there, no
  // warning is added.
  const auto* grains = dynamic_cast<const IRgrainclass*>(formulaBlock.getBlockByPath("../../BEDMATERIAL/GRAIN_CLASS"));
  if (grains == nullptr) return;
  for (const std::string& warning : grainSizesOutsideTheFormula(formula, grains->diameters))
    formulaBlock.addWarning(warning);
}

}  // namespace KORVparse
