// SinkFile: the result file of a lateral sink ("<name>Sink.txt" in the run's working
// directory) with its own clock: a line is due when the clock has passed the last line's time
// by the output interval. A file that cannot be opened is warned about once and stays unwritten.
#pragma once

#include <fstream>
#include <string>

namespace KorvChain {

class SinkFile {
public:
  // Clock and last line at the start time.
  SinkFile(double startTime, double interval);
  // Creates the file anew with its header line.
  void open(const std::string& path, const std::string& header);
  // Advances the clock by dt.
  void tick(double dt) { clock_ += dt; }
  // True once per interval (then the caller writes its line).
  bool due();
  std::ofstream& stream() { return file_; }
  double getClock() const { return clock_; }

private:
  std::ofstream file_;
  double clock_;
  double interval_;
  double lastOutput_;
};

}  // namespace KorvChain
