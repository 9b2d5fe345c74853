/*
 * Classifies JSON values and maps kinds to and from their names through one shared table, so the
 * names read and the names printed agree.
 */
#include "JsonType.h"

#include <array>

namespace jsv {

namespace {

// Indexed by the enumeration's value.
const std::array<const char*, 7> typeNames = {"unknown", "integer", "number", "string",
                                              "object",  "array",   "boolean"};

} // namespace

JsonType typeOfValue(const Json& value)
{
  // Decided by how the parser stored the number: 3 is Integer, 3.0 is Number although its value is
  // whole.
  if (value.is_number_integer()) return JsonType::Integer;
  if (value.is_number_float()) return JsonType::Number;
  if (value.is_string()) return JsonType::String;
  if (value.is_object()) return JsonType::Object;
  if (value.is_array()) return JsonType::Array;
  if (value.is_boolean()) return JsonType::Boolean;
  return JsonType::Unknown;
}

JsonType typeFromName(const std::string& name)
{
  for (std::size_t i = 1; i < typeNames.size(); ++i) {
    if (name == typeNames[i]) return static_cast<JsonType>(i);
  }
  return JsonType::Unknown;
}

bool typeMatches(JsonType actual, JsonType wanted)
{
  // Comes first, as the equality below would let Unknown match Unknown.
  if (wanted == JsonType::Unknown) return false;
  // Works one way only: 3 passes for "number", but 3.0 does not pass for "integer".
  if (wanted == JsonType::Number) return actual == JsonType::Integer || actual == JsonType::Number;
  return actual == wanted;
}

std::string typeName(JsonType type)
{
  return typeNames.at(static_cast<std::size_t>(type));
}

} // namespace jsv
