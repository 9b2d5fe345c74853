#include "KORVchain/outputs/KCOutput.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/WrittenFiles.h"

#include <cmath>

namespace KorvChain {

double bedShearStress(double flowArea, double wettedPerimeter, double conveyance,
                      double discharge) {
  if (conveyance <= 0.0 || wettedPerimeter <= 0.0) return 0.0;
  const Korvella::Settings& settings = Korvella::getSettings();
  const double slope = discharge * discharge / (conveyance * conveyance);
  return settings.density * settings.gravity * flowArea / wettedPerimeter * slope;
}

double energyLine(double waterSurface, double talweg, double area, double discharge,
                  double minWaterDepth) {
  if (waterSurface - talweg <= minWaterDepth || area <= 0.0) return waterSurface;
  const double v = discharge / area;
  return waterSurface + v * v / (2.0 * Korvella::getSettings().gravity);
}

Output::Output(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth)
    : nextOutputTime_(timeStep.getStartTime()), startTime_(timeStep.getStartTime()), interval_(interval),
      minWaterDepth_(minWaterDepth), grid_(grid), timeStep_(timeStep) {}

void Output::finalize(double t) {
  if (wentOnAfterLastRecord(t)) write(t);
  if (file_.is_open()) file_.close();
}

bool Output::advanceIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  nextOutputTime_ += interval_;
  return true;
}

bool Output::restartIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  nextOutputTime_ = timeStep_.getTime() + interval_;
  return true;
}

bool Output::scheduleIfDue() {
  const double time = timeStep_.getTime();
  if (time < nextOutputTime_) return false;
  if (!(interval_ > 0.0)) {
    nextOutputTime_ = time;  // due at every step, as the restart rule makes it
    return true;
  }
  const double next = startTime_ + (std::floor((time - startTime_) / interval_) + 1.0) * interval_;
  // An interval below the rounding of the time: the next step is due.
  nextOutputTime_ = next > time ? next : time + interval_;
  return true;
}

void Output::open(std::ofstream& file, const std::string& path) {
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file)
    Korvella::getMessageReporter().report(
        1, "Output file '" + path + "' could not be created.\nProgram cannot continue.");
  Korvella::recordWrittenFile(path);
}

void Output::openOrWarn(std::ofstream& file, const std::string& path) {
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file)
    Korvella::getMessageReporter().report(
        2, "Output file '" + path + "' could not be created; its lines are lost.");
  else
    Korvella::recordWrittenFile(path);
}

}  // namespace KorvChain
