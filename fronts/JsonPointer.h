// JSON pointer lookups for the domain detectors: whether a pointer resolves in a document.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace domaindetector {

// True when every reference token of pointer resolves: an object has a member of that name or
// an array has the element of that index. The value reached may be anything, null included.
// Throws nlohmann::json::exception for a malformed pointer text.
bool pointerExists(const nlohmann::ordered_json& document, const std::string& pointer);

}  // namespace domaindetector
