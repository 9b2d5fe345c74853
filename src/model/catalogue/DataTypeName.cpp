// Spelling of the data types in the files and in the simulation's array declarations.
#include "catalogue/Catalogue.h"

namespace model {

std::string dataTypeName(std::int32_t type) {
  switch (type) {
    case KR_INTEGER: return "int";
    case KR_DOUBLE: return "double";
    case KR_STRING: return "string";
    default: return "";
  }
}

}  // namespace model
