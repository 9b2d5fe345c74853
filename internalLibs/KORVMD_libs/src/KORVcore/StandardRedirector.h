// A tee between a console stream (std::cout or std::cerr) and that stream's own buffer:
// everything written reaches the console (unless its echo is switched off, as a window program
// does), and every complete line can also go to a callback (a host program's window) and the
// text to a log file. In the multi-domain program neither is attached, so the console text
// passes unchanged.
//
// Lines reach the callback whole, without their line feed, in the order written, whether the
// stream wrote them character by character or in blocks; an unfinished line is delivered when
// the redirector is destroyed. Writers through one stream are serialised by the redirector's
// mutex, and the callback runs under it: a callback must not write to its own stream.
//
// A log file starts with a header of six comment lines (product version, command file, start
// time) and keeps the console text inside one "/*" ... "*/" comment, so that the command text
// inserted by writeInputToLog leaves the ".log" file readable as a command file. Log files are
// opened and closed only while no other thread writes to the streams (before and after a run).
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace KORVtools {

class StandardRedirector : public std::streambuf {
public:
  using LineCallback = std::function<void(const std::string& line)>;

  // kind: 0 for the output stream, 1 for the error stream. Installs itself on the stream.
  StandardRedirector(int kind, std::ostream& stream);
  StandardRedirector(const StandardRedirector&) = delete;
  StandardRedirector& operator=(const StandardRedirector&) = delete;
  // Delivers an unfinished line, closes the log file and gives the stream its buffer back.
  ~StandardRedirector() override;

  void setCallback(LineCallback callback);
  // Copies the stream's text from now on into the log file of the command file `stem` (its
  // path without ".krc"): stem + ".log" for the output stream, stem + ".err" for the error
  // stream, truncated, its header naming the product version. A log file open before is closed
  // first, with its closing comment. An empty stem, or a file that cannot be created, logs
  // nothing.
  void setLogFile(const std::string& stem, const std::string& version);
  // Switches the copy to the console's own buffer on or off.
  void setConsoleEcho(bool on);
  // Closes the log's comment, writes the text and opens a new comment; nothing without a log.
  void writeInputToLog(const std::string& text);

  int kind() const { return kind_; }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  // A flush of the stream flushes every target.
  int sync() override;

private:
  // Hands every complete line in line_ to the callback and flushes the log; under mutex_.
  void deliverCompleteLines();
  void closeLogFile();

  const int kind_;
  std::ostream& stream_;
  std::streambuf* const previous_;
  std::vector<std::streambuf*> buffers_;
  std::string line_;
  std::ofstream fout_;
  std::mutex mutex_;
  LineCallback callback_;
};

// The pair of redirectors on std::cout (kind 0) and std::cerr (kind 1).
struct ConsoleRedirectors {
  ConsoleRedirectors();
  // Inserts the command file's text into the output stream's log, when one is open.
  void writeInputToLog(const std::string& text);
  // The ".log" and ".err" files of the command file `stem`; an empty stem closes both.
  void openLogFiles(const std::string& stem);
  void setConsoleEcho(bool on);

  // The product version in the log files' header: the engine's, unless the host program that
  // opens them names its own.
  std::string logVersion;

  std::unique_ptr<StandardRedirector> output;
  std::unique_ptr<StandardRedirector> error;
};

// The process-wide pair, created on the first call and destroyed at process exit.
ConsoleRedirectors& getConsoleRedirectors();

}  // namespace KORVtools
