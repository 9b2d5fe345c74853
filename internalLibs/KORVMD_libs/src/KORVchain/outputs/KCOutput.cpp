/*
 * Schedules the records of a river chain's writers and opens their files, next to two hydraulic
 * formulas and the one-number series used in restarts. writeIfDue moves the due time on before
 * record calls the derived class's write, so a write already sees the next due time. openRecords
 * collects the continued files, and the next record lets each drop its outdated records, then
 * empties the list.
 */
#include "KORVchain/outputs/KCOutput.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ResultTimes.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

namespace KorvChain {

double bedShearStress(double flowArea, double wettedPerimeter, double conveyance,
                      double discharge) {
  if (conveyance <= 0.0 || wettedPerimeter <= 0.0) return 0.0;
  const Korvella::Settings& settings = Korvella::getSettings();
  // This is Q = K * sqrt(I) solved for I: Q = 20 and K = 1000 give 0.0004. Squaring makes the
  // stress positive for either flow direction.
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
    : nextOutputTime_(timeStep.getStartTime()), interval_(interval),
      minWaterDepth_(minWaterDepth), grid_(grid), timeStep_(timeStep) {}

void Output::finalize(double t) {
  // With an interval of 10 and the last record at 30 the next due time is 40, so t = 30 writes
  // nothing more and t = 35 writes the last state.
  if (wentOnAfterLastRecord(t)) record(t);
  file_.close();
}

Korvella::KeptSeries keptNumber(double value) { return {{{0.0, value}}}; }

double takenUpNumber(const Korvella::KeptSeries& series, const std::string& source,
                     const std::string& what) {
  if (series.size() != 1 || series[0].size() != 1 || series[0][0].size() != 2)
    korv::fail("The restart '" + source + "' does not hold " + what + " as one number.");
  return series[0][0][1];
}

void Output::continueSchedule(double time) {
  nextOutputTime_ = Korvella::nextOutputTime(time, interval_);
}

// Predicts the due time without moving it. For a due time of 10, an interval of 10 and a current
// time of 33, advance gives 20 and restart gives 40; an output already asked has moved its own
// time, which is returned as it stands.
double Output::dueAfterAsking(bool asked) const {
  const double time = timeStep_.getTime();
  if (asked || time < nextOutputTime_) return nextOutputTime_;
  switch (dueRule()) {
    case DueRule::advance:
      return Korvella::nextOutputTime(nextOutputTime_, interval_);
    case DueRule::restart:
      return Korvella::nextOutputTime(time, interval_);
    case DueRule::own:
      break;
  }
  return nextOutputTime_;
}

void Output::writeIfDue() {
  if (dueRule() == DueRule::advance ? advanceIfDue() : restartIfDue()) record(0.0);
}

void Output::record(double t) {
  for (Korvella::ContinuedFile& file : continued_) file.beforeRecord(timeStep_.getTime());
  continued_.clear();
  write(t);
}

bool Output::openRecords(Korvella::OutputTextFile& file, const std::string& path, const std::string& header,
                         Korvella::RecordRules rules, bool required) {
  return openRecords(file, path, header, std::move(rules), [&] {
    const std::string text = "Output file '" + path + "' could not be created (" + file.failure() + ")";
    Korvella::getMessageReporter().report(required ? 1 : 2,
                                          text + (required ? ".\nProgram cannot continue." : "; its lines are lost."));
  });
}

bool Output::openRecords(Korvella::OutputTextFile& file, const std::string& path, const std::string& header,
                         Korvella::RecordRules rules, const std::function<void()>& cannotOpen) {
  // Only an output on the multiples of its interval can have its records checked against it, so
  // one with its own rule keeps 0 here.
  if (rules.interval == 0.0 && dueRule() != DueRule::own) rules.interval = interval_;
  std::optional<Korvella::ContinuedFile> continued;
  if (const std::optional<double>& from = timeStep_.getContinuedFrom())
    continued = Korvella::ContinuedFile::keep(path, *from, header, rules);
  if (!(continued ? file.open(path, *continued) : file.open(path))) {
    cannotOpen();
    // False stands both for a failed opening and for a new file; true tells the caller that the
    // file already holds its header and earlier records.
    return false;
  }
  if (continued) {
    continued_.push_back(std::move(*continued));
    return true;
  }
  file << header;
  file.written();
  return false;
}

bool Output::advanceIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  nextOutputTime_ = Korvella::nextOutputTime(nextOutputTime_, interval_);
  return true;
}

bool Output::restartIfDue() {
  if (timeStep_.getTime() < nextOutputTime_) return false;
  nextOutputTime_ = Korvella::nextOutputTime(timeStep_.getTime(), interval_);
  return true;
}

}  // namespace KorvChain
