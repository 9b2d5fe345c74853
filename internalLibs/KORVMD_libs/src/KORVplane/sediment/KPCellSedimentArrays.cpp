/*
 * Hands out consecutive runs of arrays that are never resized after construction, which keeps the
 * pointers in the slices valid. Each array has its own counter, which only moves forward.
 */
#include "KORVplane/sediment/KPCellSedimentArrays.h"

namespace KorvPlane {

CellSedimentArrays::CellSedimentArrays(std::size_t corners, std::size_t cells, std::size_t classes)
    : classes_(classes), classVectors_(corners * classes), totalVectors_(corners), areaWeights_(corners, 0.0),
      classValues_(3 * cells * classes, 0.0) {}

template <typename T>
Slice<T> CellSedimentArrays::take(std::vector<T>& values, std::size_t& used, std::size_t count) {
  // Checked before the counter moves. With 2 classes and a first cell of 3 corners, class vectors
  // 0 to 5 are taken and the next cell starts at 6.
  KORV_ASSERT(used + count <= values.size(), "KORVplane/KPCellSedimentArrays",
              "the region's bed-load arrays hold every cell");
  Slice<T> slice(values.data() + used, count);
  used += count;
  return slice;
}

Slice<Korvella::Vector2> CellSedimentArrays::takeClassVectors(std::size_t corners) {
  return take(classVectors_, classVectorsUsed_, corners * classes_);
}

Slice<Korvella::Vector2> CellSedimentArrays::takeTotalVectors(std::size_t corners) {
  return take(totalVectors_, totalVectorsUsed_, corners);
}

Slice<double> CellSedimentArrays::takeAreaWeights(std::size_t corners) {
  return take(areaWeights_, areaWeightsUsed_, corners);
}

// One array serves three quantities, so what a run means depends on the caller's order of calls.
Slice<double> CellSedimentArrays::takeClassValues() { return take(classValues_, classValuesUsed_, classes_); }

}  // namespace KorvPlane
