/*
 * Converts stored names, catalogue names and integer codes to DataType by one table whose row
 * index is the enumerator's value, so its rows must keep the enum's order.
 */
#include "h5io/DataType.h"

#include "h5io/Exceptions.h"

#include <array>
#include <utility>

namespace h5io {

namespace {

// One row per DataType, in code order: stored type name, catalogue type name.
constexpr std::array<std::pair<const char*, const char*>, 3> typeNames{{
    {"Integer32", "int"},
    {"Float32", "float"},
    {"Float64", "double"},
}};

}  // namespace

DataType dataTypeFromName(const std::string& name) {
  for (std::size_t code = 0; code < typeNames.size(); ++code)
    if (name == typeNames[code].first) return static_cast<DataType>(code);
  throw UnsupportedType(name);
}

// The match is exact: "double" is found in row 2 and gives Float64, while "Float64" throws here.
DataType dataTypeFromTypeName(const std::string& typeName) {
  for (std::size_t code = 0; code < typeNames.size(); ++code)
    if (typeName == typeNames[code].second) return static_cast<DataType>(code);
  throw UnsupportedType(typeName);
}

DataType dataTypeFromCode(std::int32_t code) {
  // The cast below would accept 3 or -1 without complaint, so the range is checked first.
  if (code < 0 || code >= static_cast<std::int32_t>(typeNames.size()))
    throw UnknownDataType(std::to_string(code));
  return static_cast<DataType>(code);
}

}  // namespace h5io
