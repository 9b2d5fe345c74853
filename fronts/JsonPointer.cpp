#include "fronts/JsonPointer.h"

namespace domaindetector {

bool pointerExists(const nlohmann::json& document, const std::string& pointer) {
  return document.contains(nlohmann::json::json_pointer(pointer));
}

}  // namespace domaindetector
