// The element types of the datasets the layer reads and writes, and the conversions between
// their names, codes and C++ types.
//
// Every conversion throws for a value it does not know (UnsupportedType, UnknownDataType) and
// never falls back to a default.
#pragma once

#include <cstdint>
#include <string>

namespace h5io {

// The code of each enumerator is part of the conventions: it is also the index of the matching
// alternative of ArrayVariant.
enum class DataType : std::int32_t { Integer32 = 0, Float32 = 1, Float64 = 2 };

// From the stored type's name: class name and size in bits ("Integer32", "Float32", "Float64").
DataType dataTypeFromName(const std::string& name);

// From the model catalogue's element type name ("int", "float", "double").
DataType dataTypeFromTypeName(const std::string& typeName);

// From the integer code (0, 1, 2).
DataType dataTypeFromCode(std::int32_t code);

// The DataType of a C++ element type, at compile time.
template <typename T> constexpr DataType dataTypeOf();
template <> constexpr DataType dataTypeOf<std::int32_t>() { return DataType::Integer32; }
template <> constexpr DataType dataTypeOf<float>() { return DataType::Float32; }
template <> constexpr DataType dataTypeOf<double>() { return DataType::Float64; }

}  // namespace h5io
