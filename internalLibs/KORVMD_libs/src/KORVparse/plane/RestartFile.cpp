#include "KORVparse/plane/RestartFile.h"

#include "KORVcore/ResultTimes.h"
#include "KORVcore/Settings.h"

#include <fstream>

namespace KORVparse {

std::string checkRestartFile(const std::string& file, double& restartTime) {
  const std::string path = Korvella::resolvePath(file, "");
  if (!std::ifstream(path))
    return "Restart file '" + path +
           "' does not exist. Please give a valid file name for the restart file. Note: Relative "
           "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
           "botton).";
  return Korvella::settleRestartTime(file, restartTime);
}

}  // namespace KORVparse
