/*
 * Turns a BOUNDARY block into a region and later reads its series. The constructor copies face,
 * kind, ranges and rows, and builds the checked series only when there are rows; valueAt reads
 * that series.
 */
#include "KORVsub/KSBoundaryRegion.h"

#include "KORVsub/KSBoundaryType.h"

#include "KORVparse/subsurface/IRbndrSub.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"

#include <algorithm>

namespace KORVsub {

BoundaryRegion::BoundaryRegion(const KORVparse::IRbndrSub& block, double endTime)
    : position(block.face_letter),
      kind(block.kind_code),
      label("BOUNDARY '" + block.name + "' (type '" + block.type + "', face '" + block.face +
            "')") {
  Korvella::getMessageReporter().report(3, "create boundary...");
  if (block.from_to1.size() >= 2) {
    from = block.from_to1[0];
    to = block.from_to1[1];
  }
  if (block.from_to2.size() >= 2) {
    from2 = block.from_to2[0];
    to2 = block.from_to2[1];
  }
  for (const std::vector<double>& row : block.series) {
    times.push_back(row.at(0));
    values.push_back(row.at(1));
  }
  const bool appliesValues =
      kind == ConstTheta || kind == ConstPressure || kind == HydrostaticPressure;
  if (!KORVMD_INPUT_CHECK(!appliesValues || !times.empty(),
                          label + ": its series file '" + block.file +
                              "' holds no rows. Please correct the input."))
    return;
  // Bounce-back, seepage and zero-gradient blocks may come without rows; serie_ then stays null
  // and valueAt gives 0.
  if (times.empty()) return;
  // Checked as every boundary series of the engine: two rows at least, rising times.
  serie_ = std::make_unique<Korvella::BoundarySerie>(block.series, true, endTime,
                                                     label + ", series file '" + block.file + "'");
}

// Earlier times are raised to the first row's: with a first row at 10, t = 4 reads the value at
// 10. A non-null serie_ implies a row, so front() is valid.
double BoundaryRegion::valueAt(double t) const {
  return serie_ ? serie_->valueAt(std::max(t, times.front())) : 0.0;
}

}  // namespace KORVsub
