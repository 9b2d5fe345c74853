// One-value attributes of datasets: 64-bit floats (the results file's time stamp "t") and
// 32-bit unsigned counts (the element count of a mesh topology). DatasetHandle::setAttribute
// (Dataset.h) stamps a dataset just written.
#pragma once

#include "h5io/File.h"

#include <cstdint>
#include <string>

namespace h5io {

// The attribute's one value as a 64-bit float. AccessAttributeFailed (path:name), also when the
// attribute holds more than one value or no number.
double readAttribute(const File& file, const std::string& path, const std::string& name);

// Creates the scalar attribute on the existing object at path, or overwrites an existing
// one-value attribute, then flushes the whole file. WriteAttributeFailed (path:name).
void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    double value);
// The same for a scalar 32-bit unsigned attribute; an existing attribute of that name is
// replaced, whatever its type. WriteAttributeFailed (path:name).
void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    std::uint32_t value, Flush flush = Flush::now);

}  // namespace h5io
