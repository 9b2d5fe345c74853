/*
 * Asks the JSON library whether a pointer resolves, without reading the value reached.
 */
#include "fronts/JsonPointer.h"

namespace domaindetector {

bool pointerExists(const nlohmann::ordered_json& document, const std::string& pointer) {
  return document.contains(nlohmann::ordered_json::json_pointer(pointer));
}

}  // namespace domaindetector
