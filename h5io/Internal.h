// Library details shared by the h5io sources; not part of the layer's interface.
#pragma once

#include "h5io/File.h"
#include "h5io/Handle.h"

#include <cstdint>
#include <string>

namespace h5io::detail {

// A link-creation property list that creates missing intermediate groups.
Handle groupCreatingLinks();

// The variable-length UTF-8 string type the layer writes strings with.
Handle variableStringType();

// Flushes the whole file; false on failure.
bool flushFile(const File& file);

// Path of an attribute in messages: the object path, ":" and the attribute name.
inline std::string attributePath(const std::string& path, const std::string& name) {
  return path + ":" + name;
}

// The native memory type of an element type of the layer.
template <typename T> hid_t nativeType();
template <> inline hid_t nativeType<std::int32_t>() { return H5T_NATIVE_INT32; }
template <> inline hid_t nativeType<float>() { return H5T_NATIVE_FLOAT; }
template <> inline hid_t nativeType<double>() { return H5T_NATIVE_DOUBLE; }

// Number of elements a dataspace selects; -1 on failure.
std::int64_t selectedCount(hid_t space);

// Writes a one-value 64-bit float attribute of the object, creating it as a scalar when it is
// missing; false on failure (also when an existing attribute holds more than one value).
bool putDoubleAttribute(hid_t object, const std::string& name, double value);

}  // namespace h5io::detail
