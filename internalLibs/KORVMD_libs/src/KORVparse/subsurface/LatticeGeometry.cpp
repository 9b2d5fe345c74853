/*
 * Turns coordinates on the lattice box into node indices and words the errors about a lattice that
 * does not fit its boundaries or its plane. faceAxes tells which two axes a face letter spans, and
 * faceRangeFault checks a range along one axis with the indices from latticeNodeIndex. The text
 * functions only format what they are given; they test no geometry themselves, apart from
 * recognising an empty extent.
 */
#include "KORVparse/subsurface/LatticeGeometry.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>

namespace KORVparse {

namespace {

const char* const axisNames[3] = {"x", "y", "z"};

}  // namespace

FaceAxes faceAxes(char faceLetter) {
  switch (faceLetter) {
    case 'e':
    case 'w':
      return {2, 1};
    case 'n':
    case 's':
      return {0, 1};
    case 'b':
    case 'f':
      return {0, 2};
  }
  // Reached by any letter without a case, capitals included: 'N' is not taken for 'n'.
  KORV_ASSERT(false, "KORVparse/subsurface/LatticeFaces", std::string("unknwon boundary position = ") + faceLetter);
}

long latticeNodeIndex(double v, double reference, double cellSize) {
  // Truncation alone would lose a node to rounding: (4.3 - 4) / 0.1 comes out just below 3 and
  // would give 2. The small addition, measured in cells, lifts it to 3, while 4.37 still gives 3.
  return static_cast<long>(std::trunc((v - reference) / cellSize + 1e-9));
}

std::optional<std::string> faceRangeFault(const std::string& label, const char* tag, int axis, double from, double to,
                                          double reference, double cellSize, long cells, long indices[2]) {
  // Both indices are written before any test, so the caller's array is filled even when a fault is
  // returned.
  indices[0] = latticeNodeIndex(from, reference, cellSize);
  indices[1] = latticeNodeIndex(to, reference, cellSize);
  const std::string where = label + ": the range '" + tag + "' along " + axisNames[axis] + " from " +
                            KORVtools::toString(from) + " to " + KORVtools::toString(to);
  // A range of zero length passes; only a start beyond the end is refused.
  if (!(from <= to)) return where + " runs backwards. Please correct the input.";
  // The upper limit is inclusive because n cells have n + 1 nodes. With 20 cells of 0.5 from 0,
  // the range 0 to 10 gives 0 and 20 and is sound; an end of 10.5 gives 21 and is refused. As from
  // <= to holds here, testing the outer side of each end is enough.
  if (indices[0] >= 0 && indices[1] <= cells) return std::nullopt;
  return where + " gives the node indices " + std::to_string(indices[0]) + " to " + std::to_string(indices[1]) +
         ", outside the lattice's 0 to " + std::to_string(cells) + ". Please correct the input.";
}

std::string planExtentText(const std::array<double, 4>& extent) {
  return "x " + KORVtools::toString(extent[0]) + " to " + KORVtools::toString(extent[1]) + " m, y " +
         KORVtools::toString(extent[2]) + " to " + KORVtools::toString(extent[3]) + " m";
}

std::string cellsOfMaterialsText(const std::set<int>& wanted, const std::array<double, 4>& extent,
                                 const std::set<int>& present, const std::string& mesh) {
  // The set keeps the indices ascending and free of duplicates: 3 and 1 become "( 1 3 )".
  const auto list = [](const std::set<int>& indices) {
    std::string text;
    for (int index : indices) text += (text.empty() ? "" : " ") + std::to_string(index);
    return "( " + text + " )";
  };
  const std::string indices = " (its cells have the material indices " + list(present) + ")";
  // An x range that runs backwards is the caller's sign for no matching cell. It must be caught
  // before planExtentText would print it as a real extent.
  if (extent[0] > extent[1]) return mesh + " has no cell of material_index " + list(wanted) + indices;
  return "the cells of material_index " + list(wanted) + " of " + mesh + " cover " + planExtentText(extent) + indices;
}

// `cells` is inserted in the middle of the sentence, so it must be a clause without a full stop,
// as cellsOfMaterialsText returns it.
std::string noCoupledColumnText(const std::string& label, const std::string& region,
                                const std::array<double, 4>& lattice, const std::string& cells) {
  return label + " of the KORVSUB region '" + region + "' couples no column of its lattice: the lattice covers " +
         planExtentText(lattice) + ", " + cells +
         ". Please place the lattice under the plane (GEOMETRY ref_coordinates) or correct material_index.";
}

std::string planeWithoutMorphologyText(const std::string& plane, const std::string& region) {
  return "The plane '" + plane + "' lies over the subsurface region '" + region +
         "' but has no MORPHOLOGY block, which a plane over a subsurface region needs: its sediment parameters take "
         "the soil's retention curve. Please add a MORPHOLOGY block (its PARAMETER, BEDMATERIAL and INITIAL; "
         "APPARENT_COHESION as well where the plane moves its bed) to the KORVPLANE_2D region '" + plane + "'.";
}

}  // namespace KORVparse
