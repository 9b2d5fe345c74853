/*
 * Keeps the clock and the output raster of a lateral sink's result file. The source calls tick in
 * every step and then due, which moves the raster on when it returns true, so the line must then
 * be written.
 */
#include "KORVchain1d/KCSinkFile.h"

#include "KORVcore/MessageReporter.h"

namespace KorvChain {

SinkFile::SinkFile(double startTime, double interval)
    : clock_(startTime), interval_(interval), lastOutput_(startTime) {}

void SinkFile::create(const std::string& path, const std::string& header, const Opener& opener) {
  if (!openBy(opener, path, header))
    Korvella::getMessageReporter().report(
        2, "The lateral source result file '" + path +
               "' cannot be opened; the source's discharges are not written.");
}

bool SinkFile::due() {
  if (clock_ <= lastOutput_ + interval_) return false;
  // Moves by the interval, not to the clock: with interval 10 and the last line at 0, a clock of
  // 12 sets 10, and the next line follows once 20 is passed.
  lastOutput_ += interval_;
  return true;
}

std::vector<double> SinkFile::keptValues() const {
  std::vector<double> values = CountedLines::keptValues();
  values.insert(values.end(), {clock_, lastOutput_});
  return values;
}

bool SinkFile::takeUpValues(const std::vector<double>& values) {
  // Accepts exactly the two values appended in keptValues, in that order; with another count the
  // clock stays as it was.
  if (values.size() != 2) return false;
  clock_ = values[0];
  lastOutput_ = values[1];
  return true;
}

}  // namespace KorvChain
