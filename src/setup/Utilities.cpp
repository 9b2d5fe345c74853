/*
 * Cuts a results-file name behind its extension and looks up names in a list by linear search.
 */
#include "Utilities.h"

#include "KorvException.h"

#include <algorithm>
#include <iostream>

namespace setup {

namespace {
const std::string hdf5Extension = ".h5";
}

std::string ensureHdf5Extension(const std::string& fileName) {
  // The first match counts, not the last: "a.h5b.h5" has it at 1 and gives "a.h5".
  const std::size_t at = fileName.find(hdf5Extension);
  if (fileName.size() < hdf5Extension.size() || at == std::string::npos) {
    korv::fail("please provide a file with '" + hdf5Extension + "' extension.");
  }
  return fileName.substr(0, at) + hdf5Extension;
}

std::int32_t elementInVector(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<std::int32_t>(found - names.begin());
}

}  // namespace setup
