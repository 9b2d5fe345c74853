// The lattice of a subsurface region as the KORVSUB block's checks at validation and the lattice
// itself see it, one rule and one text for both:
// - where a BOUNDARY lies on the box of the lattice: from_to1 and from_to2 are coordinates
//   along the two axes of the face (back and front: x and z; east and west: z and y; north and
//   south: x and y), each turned into a node index along its axis, and both ranges must lie
//   within the lattice's nodes 0 to its cell count there;
// - the plan of the lattice beside that of a plane's cells, when a boundary that takes the
//   plane's water depths couples no column of it;
// - a plane over the lattice without the MORPHOLOGY block whose sediment parameters take the
//   soil's retention curve.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>

namespace KORVparse {

// The axes (0 x, 1 y, 2 z) of from_to1 and from_to2 on the face of the letter ('w', 'e', 'n',
// 's', 'b', 'f').
struct FaceAxes {
  int first, second;
};
FaceAxes faceAxes(char faceLetter);

// The node index of the coordinate v along an axis whose first node lies at `reference`: a
// position a rounding error short of a node is on it (4.3 from 4 in cells of 0.1 is 3).
long latticeNodeIndex(double v, double reference, double cellSize);

// The node indices of the range of the tag ("from_to1") along the axis, for a lattice of `cells`
// cells along it; what is wrong with the range (backwards, or outside the nodes 0 to cells) as
// "<label>: the range 'from_to2' along z from ... outside the lattice's 0 to 41. Please correct
// the input.", none for a sound one.
std::optional<std::string> faceRangeFault(const std::string& label, const char* tag, int axis, double from, double to,
                                          double reference, double cellSize, long cells, long indices[2]);

// A plan extent {x from, x to, y from, y to} as "x 0 to 10 m, y 0 to 10 m".
std::string planExtentText(const std::array<double, 4>& extent);

// What the cells of the material indices `wanted` of a mesh (named as "the plane 'pond'") cover,
// given the extent of those cells (from > to without any) and the indices its cells have.
std::string cellsOfMaterialsText(const std::set<int>& wanted, const std::array<double, 4>& extent,
                                 const std::set<int>& present, const std::string& mesh);

// The error of a boundary (its label) of the region that couples no column of its lattice.
std::string noCoupledColumnText(const std::string& label, const std::string& region,
                                const std::array<double, 4>& lattice, const std::string& cells);

// The error of the plane over the region that has no MORPHOLOGY block.
std::string planeWithoutMorphologyText(const std::string& plane, const std::string& region);

}  // namespace KORVparse
