// The one channel through which the multi-domain engine tells the user something.
//
// Levels are plain integers: 1 error, 2 warning, 3 information, 4 detail. An error always
// prints "\nERROR -> " and the text on the error stream and "Simulation stopped due to
// error(s)." on the output stream, then ends the process with exit code 1 unless the settings'
// continueOnError is on: it is the engine's only exit, and it works where no exception can
// travel (OpenMP regions, worker threads). Other levels print when the settings' verbosity
// reaches them: warnings ("\nWARNING -> ") on the error stream, information and detail ("-> ")
// on the output stream, prefixed "[T<n>]: " on a non-master thread of a parallel region. Every
// text is wrapped by wrapText; console output is serialised by one OpenMP critical section.
//
// Listeners (a host program's window) receive errors that do not end the process and the
// fatal path's ".err" hint; the multi-domain program registers none. Tests read the console
// output with GoogleTest's CaptureStdout/CaptureStderr, and an error's exit with EXPECT_EXIT.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Korvella {

class MessageReporter {
public:
  using Listener = std::function<void(int code, const std::string& text)>;

  // Shows one message (see the header's paragraph). Returns, except for an error while
  // continueOnError is off.
  void report(int level, const std::string& text);

  // Last words of a failed internal assertion: "A fatal error occured!" on the output stream,
  // "\nEXCEPTION -> " and the wrapped text on the error stream, and the ".err" hint to the
  // listeners when continueOnError is on. Returns; the caller aborts.
  void fatal(const std::string& text);

  // Breaks the text after its last blank or tab once a character lies more than 72 (first
  // line) or 75 (later lines) bytes after the line's start; continuation lines start with three
  // blanks. A word longer than the limit is never split.
  static std::string wrapText(const std::string& text);

  void notifyListeners(int code, const std::string& text) const;
  void addListener(Listener listener);

private:
  std::vector<Listener> listeners_;
};

// The process-wide reporter, created on the first call (made on the main thread before any
// other thread exists) and never destroyed.
MessageReporter& getMessageReporter();

}  // namespace Korvella
