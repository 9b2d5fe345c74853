// One-value attributes of datasets: 64-bit floats (the results file's time stamp "t"),
// 32-bit unsigned counts (the element count of a mesh topology) and texts (the geometry digest
// a file's root carries). DatasetHandle::setAttribute (Dataset.h) stamps a dataset just written.
#pragma once

#include "h5io/File.h"

#include <cstdint>
#include <optional>
#include <string>

namespace h5io {

// The attribute's one value as a 64-bit float. AccessAttributeFailed (path:name), also when the
// attribute holds more than one value or no number; DamagedData (path) when the value does not
// fit the cover a checksummed dataset keeps of it (Dataset.h).
double readAttribute(const File& file, const std::string& path, const std::string& name);

// Creates the scalar attribute on the existing object at path, or overwrites an existing
// one-value attribute, then flushes the whole file. WriteAttributeFailed (path:name).
void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    double value);
// The same for a scalar 32-bit unsigned attribute; an existing attribute of that name is
// replaced, whatever its type. WriteAttributeFailed (path:name).
void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    std::uint32_t value, Flush flush = Flush::now);

// A scalar text attribute of the object at path (variable-length UTF-8), replacing an existing
// attribute of that name, whatever its type; then flushes (or leaves it to the next flush).
// WriteAttributeFailed (path:name).
void writeTextAttribute(const File& file, const std::string& path, const std::string& name,
                        const std::string& text, Flush flush = Flush::now);
// The text of a scalar text attribute; none when the object has no attribute of that name.
// AccessAttributeFailed (path:name) when the object is missing or the attribute holds no text.
std::optional<std::string> readTextAttribute(const File& file, const std::string& path,
                                             const std::string& name);

}  // namespace h5io
