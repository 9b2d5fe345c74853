/*
 * Schedules the result files of a river chain and writes the water volume record. Both due checks
 * compare the control's time with nextOutputTime_ and move it on when they return true, so a check
 * must be followed by the write. initialize has to run before the first volume record, because it
 * stores the volume the records are measured against.
 */
#include "KORVchain1d/KCOutput.h"

#include "KORVchain/KCGrid.h"
#include "KORVchain/KCTimeStep.h"
#include "KORVcore/MessageReporter.h"

namespace KorvChain {

Output::Output(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth)
    : nextOutputTime_(timeStep.getStartTime()), interval_(interval),
      minWaterDepth_(minWaterDepth), grid_(grid), timeStep_(timeStep) {}

void Output::finalize(double t) {
  // nextOutputTime_ less the interval is the last output time. With interval 10 and the next
  // output at 30, an end at 25 adds a record, while an end at 20 does not repeat the one already
  // there.
  if (t > nextOutputTime_ - interval_ && file_.is_open()) write(t);
  if (file_.is_open()) file_.close();
}

bool Output::advanceIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  // Keeps to the fixed raster: an output due at 20 and met at 23 with interval 10 is next due at
  // 30. After a step longer than the interval, the following steps are due until the raster has
  // caught up.
  nextOutputTime_ += interval_;
  return true;
}

bool Output::restartIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  // Counts from the actual time instead: the same output met at 23 is next due at 33, so delays
  // add up but no backlog arises.
  nextOutputTime_ = timeStep_.getTime() + interval_;
  return true;
}

void Output::open(std::ofstream& file, const std::string& path) {
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file)
    Korvella::getMessageReporter().report(
        1, "Output file '" + path + "' could not be created.\nProgram cannot continue.");
}

WaterVolume::WaterVolume(Grid& grid, TimeStep& timeStep, const std::string& path,
                         double interval, double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth) {
  open(file_, path + "_WaterVolume.dat");
  file_ << "// Time_[s]   \tWaterVolume_[m3]" << std::endl;
}

double WaterVolume::volume() {
  double sum = 0.0;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    sum += grid_.getElement(i).length_ * grid_.getElement(i).consVar_.area_;
  return sum;
}

void WaterVolume::initialize(int) { initialVolume_ = volume(); }

void WaterVolume::write(double) {
  file_.precision(6);
  file_ << timeStep_.getTime() << "   \t" << volume() - initialVolume_ << std::endl;
}

}  // namespace KorvChain
