// The h-Q tables of the plane's outer and inner h-Q boundaries are read at a water level, not at
// a time: their levels must rise from row to row, or the interpolation would give wrong
// discharges without a word; and an outer table must reach above the bed along its string.
#pragma once

#include "KORVcore/BoundarySerie.h"

#include <string>

namespace KorvPlane {

// Fails naming `file` and the first row whose level does not lie above the row before it.
void checkRisingLevels(const Korvella::SerieTable& rows, const std::string& file);

// Fails naming `file` and the string when the highest level of the table lies below `lowestBed`,
// the lowest bed along the string (a table without rows is left to its reader).
void checkLevelsAboveTheBed(const Korvella::SerieTable& rows, const std::string& file, const std::string& string,
                            double lowestBed);

}  // namespace KorvPlane
