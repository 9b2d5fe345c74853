// Text datasets: one string as a scalar dataset, a list of strings as a one-dimensional dataset.
// Strings are written as variable-length UTF-8 strings; reads accept variable- and fixed-length
// strings. Writes create missing groups, overwrite an existing dataset of the same shape and
// flush the whole file afterwards.
#pragma once

#include "h5io/File.h"

#include <string>
#include <vector>

namespace h5io {

// The one string of the dataset at path. ReadFailed (path).
std::string readString(const File& file, const std::string& path);

// The strings of a one-dimensional dataset. ReadFailed (path).
std::vector<std::string> readStrings(const File& file, const std::string& path);

// WriteFailed (path); also when an existing dataset is not a single string.
void writeString(const File& file, const std::string& path, const std::string& text, Flush flush = Flush::now);

// WriteFailed (path); also when an existing dataset holds another number of strings.
void writeStrings(const File& file, const std::string& path, const std::vector<std::string>& texts);

}  // namespace h5io
