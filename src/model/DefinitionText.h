// Small text operations on model definitions and file names.
//
// splitAtDelimiters and isDigitsOnly take a definition text such as "k.30" apart;
// truncateAfterH5Extension derives an HDF5 file name ("run.h5.bak" -> "run.h5") and fails with
// KorvException reporting "no filename with '.h5' extension." when the name has no ".h5".
#pragma once

#include <string>
#include <vector>

namespace model {

// The non-empty pieces between the delimiter characters, in order.
std::vector<std::string> splitAtDelimiters(const std::string& text, const std::string& delimiters);

// True when the text is not empty and every character is one of `allowed`.
bool isDigitsOnly(const std::string& text, const std::string& allowed);

// The name cut after its first ".h5".
std::string truncateAfterH5Extension(const std::string& name);

}  // namespace model
