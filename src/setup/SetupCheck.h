// SETUP_CHECK: the condition report of the setup program's units.
//
// When the condition fails, writes " -> " and the message (or the condition's text when the
// message is empty), ", in file: ", the source unit (for example "setup/Setup"), " on line ",
// the line and ", version " with the program version on the error stream, then throws
// KorvException. The message expression is evaluated only on failure.
#pragma once

#include "KorvException.h"

#define SETUP_CHECK(source, condition, message)                                   \
  do {                                                                            \
    if (!(condition)) korv::failedCondition(#condition, message, source, __LINE__); \
  } while (0)
