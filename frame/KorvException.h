// KorvException: the one exception type of the version-4 programs.
//
// The site that detects a failure prints its own " -> " lines on the error stream and then
// throws a default-constructed KorvException; the program frame catches it once, adds the
// killed line and ends the process with exit code 1. KORV_ASSERT does both steps for
// internal conditions.
#pragma once

#include <exception>
#include <string>

class KorvException : public std::exception {
public:
  const char* what() const noexcept override { return "... unfortunately KORVELLA is killed!"; }
};

namespace korv {

// The version number, and the version text printed in banners and in assertion reports.
inline constexpr const char* versionNumber = "4.2.0";
inline constexpr const char* versionText = "v4.2.0";

// Writes " -> " + message on the error stream, then throws KorvException.
[[noreturn]] void fail(const std::string& message);

// Report of a failed internal condition: the message (or the condition's text when the
// message is empty), ", in file: ", source, " on line ", line, ", version ", version.
[[noreturn]] void failedCondition(const char* condition, const std::string& message,
                                  const char* source, int line);

}  // namespace korv

#define KORV_ASSERT(condition, message)                                      \
  do {                                                                       \
    if (!(condition)) korv::failedCondition(#condition, message, __FILE__, __LINE__); \
  } while (0)
