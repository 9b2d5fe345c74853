/*
 * Estimates how many water levels a cross section's table needs and words the refusal when that
 * count exceeds the limit.
 */
#include "KORVparse/chain/SectionTableLevels.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

double sectionTableLevels(double lowest, double highest, double step) {
  // From 0 m to 10 m in steps of 0.5 m this gives 20 + 2 = 22. The count stays a double, so a huge
  // range cannot overflow an integer.
  return (highest - lowest) / step + 2.0;
}

std::string oversizedSectionTable(const std::string& name, double lowest, double highest,
                                  double step) {
  const double levels = sectionTableLevels(lowest, highest, step);
  // The negated test lets a NaN count (0 / 0) through without a message; exactly 1e6 levels still
  // pass.
  if (!(levels > maxSectionTableLevels)) return "";
  return "The cross section '" + name + "' reaches from " + KORVtools::toString(lowest) +
         " m to " + KORVtools::toString(highest) + " m: its table, in steps of " +
         KORVtools::toString(step) +
         " m (max_interval - min_interval of SECTION_COMPUTATION), would need " +
         KORVtools::toString(levels) + " water levels, more than the " +
         KORVtools::toString(maxSectionTableLevels) +
         " a cross section's table can hold. Is one of its node elevations typed wrong?";
}

}  // namespace KORVparse
