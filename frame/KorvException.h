// KorvException: the one exception type of the version-4 programs.
//
// The site that detects a failure throws a KorvException that carries the report: one or more
// lines of text, without the " -> " prefix (korv::fail, KORV_ASSERT). Nothing is printed where
// it is thrown. The program frame catches it once (runReportingFailure) and lets it print its
// last words (printLastWords: every line of the report after " -> " on the error stream and the
// killed line; a kind of failure with a form of its own overrides it), then ends the program with
// exit code 1; code that catches it to go on prints nothing. No library ends the process.
#pragma once

#include <exception>
#include <functional>
#include <ostream>
#include <string>

class KorvException : public std::exception {
public:
  KorvException() = default;
  explicit KorvException(std::string report) : report_(std::move(report)) {}

  // The report, or the killed text when the exception carries none.
  const char* what() const noexcept override;
  const std::string& report() const noexcept { return report_; }

  // What the frame prints when the exception ends the program: the report's lines (reportLines),
  // then " -> " and the killed text, on the error stream.
  virtual void printLastWords(std::ostream& errors) const;

private:
  std::string report_;
};

namespace korv {

// The version number, and the version text printed in banners and in assertion reports.
inline constexpr const char* versionNumber = "4.2.0";
inline constexpr const char* versionText = "v4.2.0";

// The last line of every program that ends in failure.
inline constexpr const char* killedText = "... unfortunately KORVELLA is killed!";

// Throws KorvException with the report text (lines separated by '\n'; a final '\n' ends the report
// with an empty line).
[[noreturn]] void fail(const std::string& report);

// Report of a failed internal condition: the message (or the condition's text when the
// message is empty), ", in file: ", source (the unit, e.g. "setup/Setup"), " on line ", line,
// ", version ", version.
[[noreturn]] void failedCondition(const char* condition, const std::string& message,
                                  const char* source, int line);

// The report's lines as the frame prints them: " -> " before each, each ended by a line feed;
// nothing for an exception without a report.
std::string reportLines(const KorvException& failure);

// The frame of a program's work: runs body and returns the exit code, 0 when it returned. A
// KorvException that leaves it prints its last words on the stream; a standard exception as three lines,
// " -> unhandled exception (actually, this should never happen)", " -> " and its text, and the
// killed line (any other exception without the middle line); each returns 1.
int runReportingFailure(const std::function<void()>& body, std::ostream& stream);

}  // namespace korv

// The one assertion of the version-4 programs: when the condition fails, throws the report of
// korv::failedCondition naming the unit. The message is evaluated only on failure.
#define KORV_ASSERT(condition, unit, message)                                        \
  do {                                                                               \
    if (!(condition)) korv::failedCondition(#condition, message, unit, __LINE__);     \
  } while (0)

// The same check on the hot paths of the models' step loops (an index inside its list): made
// in debug builds only, as the loops walk their lists by construction.
#ifdef NDEBUG
#define KORV_DEBUG_ASSERT(condition, unit, message) \
  do {                                              \
  } while (0)
#else
#define KORV_DEBUG_ASSERT(condition, unit, message) KORV_ASSERT(condition, unit, message)
#endif
