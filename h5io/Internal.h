// Library details shared by the h5io sources; not part of the layer's interface.
#pragma once

#include "h5io/ArrayBuffer.h"
#include "h5io/File.h"
#include "h5io/Handle.h"

#include "ContentDigest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace h5io::detail {

// A link-creation property list that creates missing intermediate groups.
Handle groupCreatingLinks();

// The variable-length UTF-8 string type the layer writes strings with.
Handle variableStringType();

// Flushes the whole file; false on failure.
bool flushFile(const File& file);

// The file that holds an object opened from the file, as messages name it: the file's own name,
// or, for an object that an external link of the file leads to, the other file's as the link
// opened it.
std::string holdingFile(hid_t object, const File& file);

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

// Replaces the attribute of that name of the object (whatever its type) by a scalar of the type
// holding the value; false on failure.
bool replaceScalarAttribute(hid_t object, const std::string& name, hid_t type, const void* value);

// A stored element type in words: its size and class ("8-byte floats", "4-byte unsigned integers").
std::string typeText(hid_t type);

// How a stored element type differs from the native number type of its class and size ("8-byte
// floats of big-endian byte order"): empty for a native integer of 1, 2, 4 or 8 bytes, signed or
// not, a native IEEE float of 4 or 8 bytes, and for a type of another class (no number). The
// layer writes native types only, so any other number type is a damaged type message: read, the
// library would convert the stored bytes into other numbers.
std::string unsoundNumberType(hid_t type);

// A dataset's digest (Dataset.h): the attribute "digest", 16 hexadecimal digits as a fixed-length
// text, and the covers "digest of <name>" of its one-value 64-bit float attributes (Digests.cpp).
// The DataType code of a stored type that is exactly one the layer writes; -1 for any other.
std::int32_t digestCode(hid_t type);
// The digest of a table of that type and shape, started; its values' bytes (as stored, row after
// row) are added to it.
korv::ContentDigest valuesDigest(std::int32_t code, const Dimensions& dimensions);
// Stores the digest on the dataset with the covers of its attributes, or drops both; false on
// failure.
bool putDigest(hid_t dataset, const korv::ContentDigest& digest);
// The same with the digits of a digest as another dataset stores them (storedDigest).
bool putDigestText(hid_t dataset, const std::string& text);
bool dropDigest(hid_t dataset);
// The digest the dataset carries; none without one. ChecksumMismatch (file, path) when it does not
// read as one (its attribute is damaged).
std::optional<std::string> storedDigest(hid_t dataset, const File& file, const std::string& path);
// After the one-value 64-bit float attribute of that name was written: its cover, where the object
// carries a digest (none is dropped otherwise); false on failure.
bool coverAttribute(hid_t object, const std::string& name, double value);
// DamagedData (file, path) when the attribute's value, as read, does not fit its cover; nothing
// for an attribute without one (a file written before covers, a dataset without a digest).
void checkCover(hid_t object, const File& file, const std::string& path, const std::string& name, double value);

}  // namespace h5io::detail
