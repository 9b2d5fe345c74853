// Failure reports of the model description.
//
// MODEL_ASSERT(condition, unit, message) reports a failed check in the system's assertion form
// (" -> message, in file: unit on line N, version v4.2.0" on the error stream, then
// KorvException), naming the model's source unit ("model/Factory", "model/Model",
// "model/Output") rather than a build path. idText spells an identifier in decimal.
#pragma once

#include <string>
#include <type_traits>

#include "KorvException.h"

#define MODEL_ASSERT(condition, unit, message)                                   \
  do {                                                                           \
    if (!(condition)) korv::failedCondition(#condition, message, unit, __LINE__); \
  } while (0)

namespace model {

template <typename Id>
std::string idText(Id id) {
  return std::to_string(static_cast<std::underlying_type_t<Id>>(id));
}

}  // namespace model
