// SinkFile: the result file of a lateral sink ("<name>Sink.txt" in the run's working directory)
// with its own clock: a line is due when the clock has passed the last line's time by the output
// interval. A file that cannot be opened is warned about once and stays unwritten; every line is
// flushed and checked (written): one the file does not take is an error naming it. A continued
// run goes on with the file by the count of its lines (CountedLines.h); the chain's restarts keep
// the count, the clock and the last line's time, so that its lines fall where the uninterrupted
// run's do.
#pragma once

#include "KORVchain/outputs/KCCountedLines.h"

#include <string>
#include <vector>

namespace KorvChain {

class SinkFile : public CountedLines {
public:
  // Clock and last line at the start time.
  SinkFile(double startTime, double interval);
  // Opens the file with its header line, through the region's opener.
  void create(const std::string& path, const std::string& header, const Opener& opener);
  // Advances the clock by dt.
  void tick(double dt) { clock_ += dt; }
  // True once per interval (then the caller writes its line).
  bool due();
  double getClock() const { return clock_; }

protected:
  std::vector<double> keptValues() const override;
  bool takeUpValues(const std::vector<double>& values) override;

private:
  double clock_;
  double interval_;
  double lastOutput_;
};

}  // namespace KorvChain
