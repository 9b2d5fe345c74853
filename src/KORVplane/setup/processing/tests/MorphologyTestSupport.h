// A small model with bed material, fixed bed, mass movement and vegetation, for the tests of
// those contents.
//
// The mesh: a strip of 4 columns of 1 m x 1 m, each cut into two triangles (cells 2i and
// 2i + 1 form column i); element elevation 10.0 - 0.1 i, materials 1, 2, 3, 3 by column.
// Regions: "west" (1), "middle" (2), "east" (3), "banks" (1 and 3: the cells of columns 0, 2
// and 3 lie in two regions, "banks" second).
//
// The command file: two grain classes (1 mm, 10 mm); mixtures "fine" (80 %, 20 %) and "coarse"
// (30 %, 70 %); soils "deep" (fine down to -0.3 m, coarse down to -999 m: no fixed bed) by
// default and "thin" (coarse down to -0.6 m) on "east"; a constant active layer of 0.1 m; a
// fixed bed 0.9 m below the surface on "west"; mass movement of 0.25 m on "middle"; vegetation
// (0.3, 0.1, 0.2) on "banks", then (0.6, 0.2, 0.5) on "east"; a morphological source of
// 0.002 m3/s of "fine" ("available") on "west".
#pragma once

#include "BoundaryTestSupport.h"

namespace boundarytest {

inline constexpr int StripCells = 8;

// The element elevation of a cell of the strip.
inline double stripSurface(int cell) { return 10.0 - 0.1 * (cell / 2); }

// The strip mesh with every element elevation lowered by `lowering`.
std::string stripMesh(double lowering = 0.0);

// Writes the strip mesh into the test folder and returns the command file naming it.
nlohmann::json morphologyCommand();

}  // namespace boundarytest
