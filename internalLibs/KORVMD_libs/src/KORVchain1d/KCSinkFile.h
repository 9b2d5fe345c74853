// SinkFile: the result file of a lateral sink ("<name>Sink.txt" in the run's working
// directory) with its own clock: a line is due when the clock has passed the last line's time
// by the output interval. A file that cannot be opened is warned about once and stays unwritten;
// every line is flushed and checked (written): one the file does not take is an error naming it.
#pragma once

#include "KORVcore/OutputTextFile.h"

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
  std::ostream& stream() { return file_; }
  // The end of a line.
  void written() { file_.written(); }
  double getClock() const { return clock_; }

private:
  Korvella::OutputTextFile file_;
  double clock_;
  double interval_;
  double lastOutput_;
};

}  // namespace KorvChain
