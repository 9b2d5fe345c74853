// The JSON types of the validator: both documents are nlohmann-json values whose
// objects keep their members in document order, and every location in them is an
// RFC 6901 JSON pointer held as its list of reference tokens.
#pragma once

#include <nlohmann/json.hpp>

namespace jsv {

using Json = nlohmann::ordered_json;
using Pointer = Json::json_pointer;

} // namespace jsv
