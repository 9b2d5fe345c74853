// Reads a Tecplot text (ASCII) data file, for the tests of the programs' Tecplot text outputs:
// its TITLE, FILETYPE and VARIABLES and its ordered zones (ZONE with T, ZONETYPE = ORDERED,
// DATAPACKING or F = BLOCK or POINT, I, J, K, VARLOCATION, SOLUTIONTIME) with their values. A zone
// holds I J K values of each nodal variable and (I-1)(J-1)(K-1) of each cell-centred one, a
// dimension of 1 counting as 1. A file that breaks the format (numbers that do not fill a
// zone's variables, a word that is no number, an unknown key, another zone type, data before
// the first zone) throws std::runtime_error naming the file, the zone and what was found.
#pragma once

#include "TecplotFileReader.h"

#include <string>

namespace tecio {

// The zones' type is 0 (ordered); fileType 0 FULL, 1 GRID, 2 SOLUTION.
ReadFile readTecplotTextFile(const std::string& path);

}  // namespace tecio
