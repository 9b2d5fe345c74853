// Test support of the whole-domain outputs: a small mesh of one quadrilateral and one triangle
// with gaps in its numbers, the cells' states, the run of an output over a list of times, and the
// numbers of the files they write read back.
#pragma once

#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPOutput2.h"
#include "KORVplane/output/KPOutputAllBase.h"

#include <memory>
#include <string>
#include <vector>

namespace planetest {

// Nodes 1 (0,0,0), 2 (1,0,0), 3 (2,0,0.5), 5 (0,1,0), 6 (1,1,0), listed in this order; the
// quadrilateral 4 (1 2 6 5) then the triangle 2 (2 3 6): element numbers that fall in the list.
extern const char* const mixedMesh;

// Sets depth and velocity of the cell with that mesh-file number.
void setCell(KorvPlane::Grid& grid, int number, double h, double u, double v);

// What a whole-domain output of the mesh is made of: the test folder's prefix "P", start 0.
KorvPlane::OutputAllSetup wholeDomain(KorvPlane::Grid& grid, bool nodeCentered, std::vector<std::string> values,
                                      double interval = 10.0);

// Initializes the output at the first time, writes at every time, finalizes.
void runOutput(KorvPlane::Output2& output, const std::vector<double>& times, double endTime = 100.0);

// The numbers of the lines of a text file, one list a line.
using NumberRows = std::vector<std::vector<double>>;
// Per line that starts with `marker`: the lines after it, `skip` left out, as long as they hold
// numbers only (CR LF or LF, trailing blanks allowed). A legacy VTK array is the block after
// "SCALARS <name> FLOAT 1" (skip 1) or "VECTORS <name> FLOAT"; an SMS data set's time steps the
// blocks after "TS"; an AVS movie's cell values the blocks after "velocity , mps".
std::vector<NumberRows> numberBlocks(const std::string& text, const std::string& marker, std::size_t skip = 0);

}  // namespace planetest
