// The solution times stored in a 2D results file, with which the INITIAL blocks check that a
// restart time exists: the attribute "t" of every member of "/RESULTS/CellsAll/Depth".
// Failures are warnings of the message reporter and give an empty list.
#pragma once

#include "h5io/File.h"

#include <optional>
#include <string>
#include <vector>

namespace Korvella {

// The file named in the input (resolved against the working directory), opened read-only;
// nothing, after a warning, when it cannot be opened.
std::optional<h5io::File> openResultFile(const std::string& fileName);

// The times in the order the members are listed (name order).
std::vector<double> readResultTimes(const std::string& fileName);

}  // namespace Korvella
