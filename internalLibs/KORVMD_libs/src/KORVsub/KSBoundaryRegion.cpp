#include "KORVsub/KSBoundaryRegion.h"

#include "KORVsub/KSBoundaryType.h"

#include "KORVparse/subsurface/IRbndrSub.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"

namespace KORVsub {

BoundaryRegion::BoundaryRegion(const KORVparse::IRbndrSub& block)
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
  if (times.empty()) return;
  // The engine's series needs two rows; a single row holds at every time.
  Korvella::SerieTable table;
  for (std::size_t row = 0; row < times.size(); ++row) table.push_back({times[row], values[row]});
  if (table.size() == 1) table.push_back({times[0] + 1.0, values[0]});
  serie_ = std::make_unique<Korvella::StandardSerie>(table);
}

double BoundaryRegion::valueAt(double t) const { return serie_ ? serie_->getValue(t, 0) : 0.0; }

}  // namespace KORVsub
