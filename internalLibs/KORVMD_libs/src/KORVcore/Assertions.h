// The engine's two assertion forms, both with one text: the message (or the condition's source
// text when the message is empty), ", in file: ", the source, " on line ", the line,
// ", Version: ", the version, ", compiled at: ", the build date, ", " and the build time.
//
//   KORVMD_ASSERT(timeStep > 0.0, "");        // a state no input can produce: fatal, abort
//   if (!KORVMD_INPUT_CHECK(count == expected, "in file " + path + " ...")) return;
//
// KORVMD_ASSERT passes the text to MessageReporter::fatal and aborts the process.
// KORVMD_INPUT_CHECK guards what ordinary input can reach (a malformed series file, an
// inconsistent table): the text is reported as an error at level 1, which ends the run with
// exit code 1; when the settings say to continue after errors it evaluates to false and the
// caller leaves the operation in a sound state. Messages are built only when the check fails.
#pragma once

#include <string>

namespace Korvella {

std::string assertionText(const char* condition, const std::string& message, const char* source,
                          int line);

[[noreturn]] void failedAssertion(const char* condition, const std::string& message,
                                  const char* source, int line);

void failedInputCheck(const char* condition, const std::string& message, const char* source,
                      int line);

}  // namespace Korvella

#define KORVMD_ASSERT(condition, message)                                                   \
  do {                                                                                      \
    if (!(condition)) ::Korvella::failedAssertion(#condition, message, __FILE__, __LINE__); \
  } while (0)

#define KORVMD_INPUT_CHECK(condition, message) \
  ((condition) || (::Korvella::failedInputCheck(#condition, message, __FILE__, __LINE__), false))
