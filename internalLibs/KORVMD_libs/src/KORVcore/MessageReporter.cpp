/*
 * Routes messages by level to an exception, the error stream or the output stream. An error first
 * meets the choice between raising and returning, which depends on the settings and on the run
 * scopes counted per thread and for the process; the other levels pass the verbosity test and then
 * print under one named critical section. That section also guards the table of repeated warnings,
 * which lives from the first repeat limit to the end of the last. The listeners have a mutex of
 * their own and are called after the console section is left.
 */
#include "KORVcore/MessageReporter.h"

#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <iostream>

namespace Korvella {

namespace {

constexpr std::size_t firstLineLimit = 72;
constexpr std::size_t laterLineLimit = 75;
const char* const continuationIndent = "   ";

// The run scopes of this thread, and of all threads.
thread_local int scopesOfThisThread = 0;
// Atomic because scopes may open and close on several threads at once.
std::atomic<int> scopesOfAllThreads{0};

// Whether an error reported here ends the run it belongs to (see RunScope); the threads of a
// parallel region or of one of the engine's loops work for the thread that opened it.
bool inRunScope() {
  // A worker thread does not see the thread-local count of the thread that opened its region, so
  // inside a region or loop the process-wide count decides.
  return scopesOfThisThread > 0 ||
         ((omp_in_parallel() || insideThreadedLoop()) && scopesOfAllThreads.load() > 0);
}

// "[T<n>]: " on a thread other than the caller's of an OpenMP parallel region or of one of the
// engine's loops.
std::string threadPrefix() {
  if (omp_get_num_threads() > 1 && omp_get_thread_num() != 0)
    return "[T" + std::to_string(omp_get_thread_num()) + "]: ";
  if (loopThreadNumber() != 0) return "[T" + std::to_string(loopThreadNumber()) + "]: ";
  return "";
}

// The kind of a warning: its text with every run of digits as one '#', so that warnings that
// differ only in a time, a value or a number count as one.
std::string warningKind(const std::string& text) {
  std::string kind;
  kind.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Only the first digit of a run adds a '#': "step 120 at 3.5" becomes "step # at #.#", the
    // same key as "step 7 at 12.25".
    if (!digit) kind += text[i];
    else if (i == 0 || !(text[i - 1] >= '0' && text[i - 1] <= '9')) kind += '#';
  }
  return kind;
}

std::string timesText(long long count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

}  // namespace

std::string MessageReporter::wrapText(const std::string& text) {
  std::string wrapped;
  wrapped.reserve(text.size() + text.size() / 16);
  std::size_t lineStart = 0;
  std::size_t lastBreak = 0;
  std::size_t limit = firstLineLimit;
  // Emits text[lineStart, end) as one line and starts the next one at `next`.
  auto emitLine = [&](std::size_t end, std::size_t next) {
    if (lineStart > 0) wrapped += continuationIndent;
    wrapped.append(text, lineStart, end - lineStart);
    lineStart = next;
    // With the last break at the line's start, the length test below fails until another blank
    // comes, so a long word is left whole.
    lastBreak = next;
    limit = laterLineLimit;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      lastBreak = i;
    } else if (c == '\n') {
      // The text's own line break is copied as part of the line, so none is added here, unlike the
      // wrap below.
      emitLine(i + 1, i + 1);
    } else if (i - lineStart > limit && lastBreak > lineStart) {
      emitLine(lastBreak + 1, lastBreak + 1);
      wrapped += '\n';
    }
  }
  if (lineStart > 0) wrapped += continuationIndent;
  wrapped.append(text, lineStart, std::string::npos);
  return wrapped;
}

void MessageReporter::report(int level, const std::string& text) {
  const Settings& settings = getSettings();
  if (level == 1) {
    // korv::fail raises, so the lines below run only when the host collects errors and no run
    // scope applies.
    if (!settings.continueOnError || inRunScope()) korv::fail(text);
    showError(text);
    // Listeners get code -1 for an error from a parallel region or an engine loop, 0 otherwise.
    notifyListeners(omp_in_parallel() || insideThreadedLoop() ? -1 : 0, text);
    return;
  }
  if (settings.verbosity < level) return;
#pragma omp critical(KorvellaMessageReporter)
  {
    if (level > 2)
      std::cout << threadPrefix() << "-> " << wrapText(text) << std::endl;
    else
      writeWarning(text);
  }
}

void MessageReporter::writeWarning(const std::string& text) {
  // Stays null outside a repeat limit, where each warning is shown and none is counted.
  Repeats* kind = nullptr;
  if (repeatLimits_ > 0) {
    kind = &repeats_[warningKind(text)];
    if (kind->count++ == 0) kind->text = text;
    if (kind->count > shownRepeats) return;
  }
  std::cerr << "\nWARNING -> " << wrapText(text) << std::endl;
  // Only the tenth warning of a kind gets past this line: earlier ones return here, later ones
  // returned above. So the notice appears once per kind.
  if (kind == nullptr || kind->count < shownRepeats) return;
  std::cerr << "\nWARNING -> "
            << wrapText("The warning above came " + timesText(kind->count) +
                        ". Its further repeats are not shown: their number follows at the console "
                        "output and at the end of the run.")
            << std::endl;
  // The shown warnings count as reported: if the kind stands at 14 by the next interval report,
  // that report says 4, not 14.
  kind->reported = kind->count;
}

void MessageReporter::writeRepeats(bool sinceLast) {
  for (auto& [key, kind] : repeats_) {
    const long long since = kind.count - kind.reported;
    // A kind that came at most shownRepeats times was shown in full, so it has nothing to report.
    // The final report skips the since-last test and gives totals: 25 in all means 15 not shown.
    if (kind.count <= shownRepeats || (sinceLast && since == 0)) continue;
    const std::string text =
        sinceLast ? "Repeated " + timesText(since) + " since the last report (" +
                        timesText(kind.count) + " in all), not shown: " + kind.text
                  : "Came " + timesText(kind.count) + " in all, " +
                        std::to_string(kind.count - shownRepeats) + " of them not shown: " +
                        kind.text;
    std::cerr << "\nWARNING -> " << wrapText(text) << std::endl;
    kind.reported = kind.count;
  }
}

void MessageReporter::reportRepeatedWarnings() {
#pragma omp critical(KorvellaMessageReporter)
  writeRepeats(true);
}

MessageReporter::RepeatLimit::RepeatLimit() {
  MessageReporter& reporter = getMessageReporter();
#pragma omp critical(KorvellaMessageReporter)
  {
    // Limits may overlap: they share one table, cleared when the first opens and reported when the
    // last one closes.
    if (reporter.repeatLimits_++ == 0) reporter.repeats_.clear();
  }
}

MessageReporter::RepeatLimit::~RepeatLimit() {
  MessageReporter& reporter = getMessageReporter();
#pragma omp critical(KorvellaMessageReporter)
  {
    if (--reporter.repeatLimits_ == 0) {
      // writeRepeats takes no lock itself, so it is called here rather than
      // reportRepeatedWarnings, which would enter the same critical section again and block.
      reporter.writeRepeats(false);
      reporter.repeats_.clear();
    }
  }
}

void MessageReporter::showError(const std::string& text, bool closingLine) {
#pragma omp critical(KorvellaMessageReporter)
  {
    std::cerr << "\nERROR -> " << wrapText(text) << std::endl;
    if (closingLine && !errorClosingLine_.empty()) std::cout << errorClosingLine_ << std::endl;
  }
}

// One count is thread-local, so a scope must be destroyed on the thread that created it.
MessageReporter::RunScope::RunScope() {
  ++scopesOfThisThread;
  ++scopesOfAllThreads;
}

MessageReporter::RunScope::~RunScope() {
  --scopesOfThisThread;
  --scopesOfAllThreads;
}

void MessageReporter::notifyListeners(int code, const std::string& text) const {
  // The lock is held during the calls, so a listener must not add or remove listeners: the mutex
  // is not recursive.
  std::lock_guard<std::mutex> lock(listenersMutex_);
  for (const auto& listener : listeners_) listener.second(code, text);
}

int MessageReporter::addListener(Listener listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.emplace_back(nextHandle_, std::move(listener));
  // Handles only count up and are not given out again after a removal, so an old handle cannot
  // remove a newer listener.
  return nextHandle_++;
}

void MessageReporter::removeListener(int handle) {
  // Waits for a notification in progress on another thread, so the listener is not running once
  // this returns.
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [handle](const auto& entry) { return entry.first == handle; }),
                   listeners_.end());
}

void EngineError::printLastWords(std::ostream& errors) const {
  errors << "\nERROR -> " << MessageReporter::wrapText(report()) << std::endl;
  const std::string& closing = getMessageReporter().errorClosingLine();
  if (!closing.empty()) std::cout << closing << std::endl;
}

MessageReporter& getMessageReporter() {
  static MessageReporter* reporter = new MessageReporter();  // lives until the process ends
  return *reporter;
}

}  // namespace Korvella
