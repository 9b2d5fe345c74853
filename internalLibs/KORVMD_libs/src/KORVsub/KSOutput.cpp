/*
 * Keeps the schedule of a subsurface output, opens and checks its files, and prints the console
 * summary. A derived output tests isDue, writes, and then calls moveDuePast; without that last
 * call it would stay due at later steps. Failures to open or write a file end in korv::fail with
 * its path.
 */
#include "KORVsub/KSOutput.h"

#include "KORVcore/OutputTextFile.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "FileSizeLimit.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace KORVsub {

Output::Output(const Lattice3DQ15& lattice, const FlowVariables& flow,
               const DistributionFunctions& distributions, double interval, double startTime,
               std::string directory, std::string name)
    : lattice_(lattice),
      flow_(flow),
      distributions_(distributions),
      nextOutputTime_(startTime),
      startTime_(startTime),
      interval_(interval),
      directory_(std::move(directory)),
      name_(std::move(name)) {}

void Output::startAt(double time) {
  startTime_ = time;
  nextOutputTime_ = time;
}

// The tolerance grows with the time, as its rounding does: 1e-3 at a time of 1e6, and at least
// 1e-9.
double Output::slack(double time) const {
  return 1e-9 * std::max({1.0, std::abs(time), interval_});
}

void Output::moveDuePast(double time) {
  if (!(interval_ > 0.0)) {
    nextOutputTime_ = time;
    return;
  }
  const double reached = time + slack(time);
  // From start 0 with interval 10, time 25 gives (2 + 1) * 10 = 30. Time 29.99999999 counts as 30
  // through the slack and gives 40, so that record is not repeated.
  const double next =
      startTime_ + (std::floor((reached - startTime_) / interval_) + 1.0) * interval_;
  // An interval below the rounding of the time: the next step is due.
  nextOutputTime_ = next > reached ? next : reached + interval_;
}

std::string Output::pathOf(const std::string& fileName) const {
  return Korvella::resolvePath(fileName, directory_);
}

void Output::openFile(Korvella::OutputTextFile& file, const std::string& fileName, Korvella::ContinuedFile* continued,
                      Korvella::OutputTextFile::Kind kind) const {
  const std::string path = pathOf(fileName);
  if (!file.open(path, continued, kind))
    korv::fail("Could not open file '" + path + "' for writing (" + file.failure() + ")");
}

void Output::checkWritten(std::ostream& file, const std::string& fileName) const {
  file.flush();
  if (!file) korv::fail("Writing the file '" + pathOf(fileName) + "' failed (" + korv::unwrittenQuestion + ").");
}

void Output::closeWritten(Korvella::OutputTextFile& file, const std::string& fileName) const {
  // Closing can push out the last buffered data, so the stream is checked after it.
  file.close();
  checkWritten(file, fileName);
}

// Halves go up for negative values too: -2.5 gives -2, where std::round gives -3.
double Output::roundHalfUp(double x) { return std::floor(x + 0.5); }

void OutputConsole::writeIfDue(double time, double dt) {
  if (!isDue(time)) return;
  std::pair<double, double> theta, jz;
  flow_.getMinMax(theta, jz);
  std::cout << "TIME = " << time << " TIMESTEP = " << dt << " Subsurface (LBM) : " << name_
            << std::endl;
  std::cout << "Min-Values: theta = " << theta.first << " , Jz = " << jz.first << std::endl;
  std::cout << "Max-values: theta = " << theta.second << " , Jz = " << jz.second << std::endl;
  Korvella::getMessageReporter().reportRepeatedWarnings();
  moveDuePast(time);
}

}  // namespace KORVsub
