// The size of a cross section's table in the "table" mode of SECTION_COMPUTATION: its water
// levels run from the section's lowest point to its highest in steps of max_interval -
// min_interval. A section whose table would need more levels than a model can hold (a node
// elevation typed or cut wrong: 99999999999999999999 makes the table grow until the memory is
// gone) is refused twice: by the check of the geometry file against the command file
// (IRgeom1d, at the setup) and by the river-chain model before it builds the table.
#pragma once

#include <string>

namespace KORVparse {

// Far more than any real section needs (a relief of 1000 m in steps of 1 mm).
inline constexpr double maxSectionTableLevels = 1e6;

// The levels of the table from lowest to highest in steps of step, both ends included.
double sectionTableLevels(double lowest, double highest, double step);

// "The cross section '<name>' reaches from ... would need ... levels, more than ..."; empty
// when the table stays within maxSectionTableLevels.
std::string oversizedSectionTable(const std::string& name, double lowest, double highest,
                                  double step);

}  // namespace KORVparse
