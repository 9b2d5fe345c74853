// The one channel through which the multi-domain engine tells the user something.
//
// Levels are plain integers: 1 error, 2 warning, 3 information, 4 detail. An error raises a
// KorvException carrying its text, which travels to the program's frame: the frame prints it and
// ends the program with exit code 1 (an exception raised inside a parallel region or on a worker
// thread is carried out of it by RegionFailure, the engine's loops and KorvThread; runSimulation
// raises the errors of a run as EngineError, shown in the engine's form). When the settings'
// continueOnError is on (a host that collects every error, such as the converter or a window), an
// error instead prints "\nERROR -> " and the text on the error stream and "Simulation stopped due
// to error(s)." (or the program's own closing line) on the output stream, tells the listeners and
// returns; within the work of a run (RunScope) it still raises, so that no code goes on with what
// it refused. Other levels print when the settings' verbosity reaches them: warnings
// ("\nWARNING -> ") on the error stream, information and detail ("-> ") on the output stream,
// prefixed "[T<n>]: " on a non-master thread of a parallel region or of one of the engine's
// loops (ParallelLoop.h). Every printed text is wrapped by wrapText; console output is
// serialised by one OpenMP critical section.
//
// Within a time loop (RepeatLimit) a warning is shown the first shownRepeats times; further ones
// of the same kind (the same text but for its numbers) are only counted: the consoles of the
// sub-domains report at their interval how often each came since the last report
// (reportRepeatedWarnings), and the end of the loop reports every counted kind with its total.
//
// Listeners (a host program's window) receive the errors that do not end the run; the
// multi-domain program registers none. They are called one at a time under the reporter's lock,
// on the thread that reports, and must not report themselves. Tests read the console output with
// GoogleTest's CaptureStdout/CaptureStderr, and an error's exception with
// korv::testing::failureReport.
#pragma once

#include "KorvException.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {

class MessageReporter {
public:
  using Listener = std::function<void(int code, const std::string& text)>;

  // Shows one message (see the header's paragraph). Returns, except for an error while
  // continueOnError is off, which raises KorvException with the text.
  void report(int level, const std::string& text);

  // Shows an error as the engine does when the run goes on after it: "\nERROR -> " and the
  // wrapped text on the error stream, then (with closingLine) the closing line on the output
  // stream. For a host that catches an error's exception at its top and shows it in this form.
  void showError(const std::string& text, bool closingLine = true);

  // The line shown after an error, "Simulation stopped due to error(s)." unless a program that
  // runs no simulation (the converter) sets its own or none (empty). Set before any thread
  // reports.
  void setErrorClosingLine(std::string line) { errorClosingLine_ = std::move(line); }
  const std::string& errorClosingLine() const { return errorClosingLine_; }

  // Breaks the text after its last blank or tab once a character lies more than 72 (first
  // line) or 75 (later lines) bytes after the line's start; continuation lines start with three
  // blanks. A word longer than the limit is never split.
  static std::string wrapText(const std::string& text);

  // Marks the work of a run on the calling thread (a window's set-up of its run, the time loop
  // on the Domain's thread): while a mark lives, an error reported on that thread, or inside a
  // parallel region or one of the engine's loops while any mark lives, raises its KorvException
  // as without continueOnError, for the host to show once the run is over. Errors of the host's
  // own work on other threads still return.
  class RunScope {
  public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
  };

  // Marks a time loop: while one lives, repeated warnings are counted instead of shown (see the
  // header's paragraph). Its end reports the counted ones and forgets them all.
  class RepeatLimit {
  public:
    RepeatLimit();
    ~RepeatLimit();
    RepeatLimit(const RepeatLimit&) = delete;
    RepeatLimit& operator=(const RepeatLimit&) = delete;
  };
  static constexpr int shownRepeats = 10;

  // One warning per kind counted since the last report: how often it came since then, and in
  // all. For the consoles of the sub-domains at their interval; nothing when none repeated.
  void reportRepeatedWarnings();

  void notifyListeners(int code, const std::string& text) const;
  // The handle of the new listener, for removeListener.
  int addListener(Listener listener);
  // Once it returns, the listener of that handle is no longer called; an unknown handle is
  // ignored.
  void removeListener(int handle);

private:
  // A kind of warning within a RepeatLimit: its first text, how often it came, and how often by
  // the last report.
  struct Repeats {
    std::string text;
    long long count = 0;
    long long reported = 0;
  };
  // Shows the warning, or only counts it once its kind came shownRepeats times while a
  // RepeatLimit lives. Called inside the console lock.
  void writeWarning(const std::string& text);
  // The counted kinds as warnings; with sinceLast only those that came since the last report.
  // Called inside the console lock.
  void writeRepeats(bool sinceLast);

  std::string errorClosingLine_ = "Simulation stopped due to error(s).";
  std::map<std::string, Repeats> repeats_;  // by the text with its numbers masked
  int repeatLimits_ = 0;
  mutable std::mutex listenersMutex_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextHandle_ = 0;
};

// The error that ends a multi-domain run (runSimulation raises every KorvException of the run as
// one), shown as the engine shows an error when the program's frame prints it: "\nERROR -> " and
// the wrapped report on the error stream, then the closing line on the output stream.
class EngineError : public KorvException {
public:
  using KorvException::KorvException;
  void printLastWords(std::ostream& errors) const override;
};

// The process-wide reporter, created on the first call (made on the main thread before any
// other thread exists) and never destroyed.
MessageReporter& getMessageReporter();

}  // namespace Korvella
