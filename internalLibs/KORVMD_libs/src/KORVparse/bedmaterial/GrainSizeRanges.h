// The grain classes of a region's bed material against the diameters its bed-load formula was
// fitted to (physics/BedloadGrainRanges.h), for the FORMULA blocks of chains and planes: a class
// outside them is warned about at validation, with a hint where the diameter looks like metres
// (GRAIN_CLASS takes mm).
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;

// One warning per grain class outside the formula's diameters; none for a formula without a
// range.
std::vector<std::string> grainSizesOutsideTheFormula(const std::string& formula, const std::vector<double>& diameters);

// The warnings of the FORMULA block (MORPHOLOGY/BEDLOAD/FORMULA) against the GRAIN_CLASS of its
// MORPHOLOGY's BEDMATERIAL, added to the block.
void warnOfGrainSizesOutsideTheFormula(InputBlock& formulaBlock, const std::string& formula);

}  // namespace KORVparse
