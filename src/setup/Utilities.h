// Small routines that the process functions of the setup program share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// The results-file name up to and including its first ".h5" (so "run.h5.old" gives "run.h5").
// A name without an exact ".h5" fails with KorvException reporting "please provide a file with
// '.h5' extension.".
std::string ensureHdf5Extension(const std::string& fileName);

// Position of the first entry equal to name (case-sensitive), or -1.
std::int32_t elementInVector(const std::vector<std::string>& names, const std::string& name);

}  // namespace setup
