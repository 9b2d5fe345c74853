// Whether two file names refer to the same file, as far as the file system can tell without the
// files existing: both are made absolute and normalised, with symbolic links of the existing
// part resolved. The simulation programs use it to refuse a results file that is the runfile.
#pragma once

#include <string>

namespace korv {

bool namesSameFile(const std::string& first, const std::string& second);

}  // namespace korv
