// Failure reports of the results export.
//
// RESULTS_ASSERT(condition, unit, message) reports a failed check in the system's assertion
// form (" -> message, in file: unit on line N, version v4.2.0" on the error stream, then
// KorvException), naming the export's source unit ("dataio/XdmfWriter", "results/XdmfFormat",
// ...) rather than a build path.
#pragma once

#include "KorvException.h"

#define RESULTS_ASSERT(condition, unit, message)                                 \
  do {                                                                           \
    if (!(condition)) korv::failedCondition(#condition, message, unit, __LINE__); \
  } while (0)
