// The validator's names for the kinds of JSON values, as the "type" keyword uses them,
// and the rule by which a value's kind satisfies a wanted kind.
#pragma once

#include "Json.h"

#include <string>

namespace jsv {

enum class JsonType : int {
  Unknown = 0, // null and anything not listed below
  Integer = 1,
  Number = 2,
  String = 3,
  Object = 4,
  Array = 5,
  Boolean = 6,
};

// Integers (signed or unsigned) are Integer, values written with a fraction or exponent Number.
JsonType typeOfValue(const Json& value);

// Exact, case-sensitive match of the six type names; any other text gives Unknown.
JsonType typeFromName(const std::string& name);

// An integer satisfies "number"; Unknown is never satisfied.
bool typeMatches(JsonType actual, JsonType wanted);

// "integer", "number", ...; "unknown" for Unknown.
std::string typeName(JsonType type);

} // namespace jsv
