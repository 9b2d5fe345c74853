/*
 * Reports how much the water stored in the river chain has changed since the start. initialize
 * takes the reference volume, write sums the chain again and subtracts it, and the restart carries
 * the reference so that a continued run counts from the same zero.
 */
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCHydraulicOutputs.h"

namespace KorvChain {

WaterVolume::WaterVolume(Grid& grid, TimeStep& timeStep, const std::string& path,
                         double interval, double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth) {
  openRecords(file_, path + "_WaterVolume.dat", "// Time_[s]   \tWaterVolume_[m3]\n", {Korvella::leadingTime});
}

double WaterVolume::volume() const {
  double sum = 0.0;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    sum += grid_.getElement(i).length_ * grid_.getElement(i).consVar_.area_;
  return sum;
}

void WaterVolume::initialize(int) { initialVolume_ = volume(); }

void WaterVolume::write(double) {
  file_.precision(6);
  // Without a reference the whole volume is written, not a change.
  file_ << timeStep_.getTime() << "   \t" << volume() - initialVolume_.value_or(0.0) << "\n";
  file_.written();
}

Korvella::KeptSeries WaterVolume::keptSeries() const {
  if (!initialVolume_) return {};
  return keptNumber(*initialVolume_);
}

void WaterVolume::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  // Replaces the reference that initialize took; a later initialize would overwrite it again.
  initialVolume_ = takenUpNumber(series, source, "the water volume at the start");
}

}  // namespace KorvChain
