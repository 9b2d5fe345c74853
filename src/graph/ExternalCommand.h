// Running an outside program (Graphviz `dot`) with a fixed argument list.
//
// The program is looked up on the PATH and started directly (posix_spawnp), never through a
// shell, so no argument is ever interpreted. Its output goes to the console.
#pragma once

#include <string>
#include <vector>

namespace graph {

// Runs program with the arguments and waits for it. Returns its exit code; -1 when it cannot be
// started or does not end normally.
int runExternalCommand(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace graph
