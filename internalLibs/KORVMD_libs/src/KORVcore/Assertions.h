// The engine's check of a fault that ordinary input can reach (a malformed series file, an
// inconsistent table): when the condition fails, the message, which names what is wrong in the
// input (or, when it is empty, the condition's source text, then ", in file: ", the source, " on
// line ", the line, ", Version: ", the version, ", compiled at: ", the build date, ", " and the
// build time), is reported as an error at level 1, which raises it as a KorvException; when the
// settings say to continue after errors the check evaluates to false and the caller leaves the
// operation in a sound state. Messages are built only when the check fails.
//
//   if (!KORVMD_INPUT_CHECK(count == expected, "in file " + path + " ...")) return;
//
// A state that no input can produce is guarded by the one assertion of every program,
// KORV_ASSERT (KorvException.h).
#pragma once

#include <string>

namespace Korvella {

void failedInputCheck(const char* condition, const std::string& message, const char* source,
                      int line);

}  // namespace Korvella

#define KORVMD_INPUT_CHECK(condition, message) \
  ((condition) || (::Korvella::failedInputCheck(#condition, message, __FILE__, __LINE__), false))
