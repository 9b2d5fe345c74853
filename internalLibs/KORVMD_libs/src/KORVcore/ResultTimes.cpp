#include "KORVcore/ResultTimes.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "h5io/Attributes.h"
#include "h5io/Exceptions.h"

namespace Korvella {

namespace {
const std::string depthGroup = "/RESULTS/CellsAll/Depth";
}

std::optional<h5io::File> openResultFile(const std::string& fileName) {
  const std::string path = resolvePath(fileName, "");
  try {
    return h5io::openFile(path, h5io::ReadOnly);
  } catch (const h5io::Exception& e) {
    getMessageReporter().report(2, "Failed to open file " + path + "error: " + e.what());
    return std::nullopt;
  }
}

std::vector<double> readResultTimes(const std::string& fileName) {
  const std::optional<h5io::File> file = openResultFile(fileName);
  if (!file) return {};
  try {
    const std::vector<std::string> members = h5io::listDatasets(*file, depthGroup);
    std::vector<double> times(members.size(), 0.0);
    for (std::size_t i = 0; i < members.size(); ++i)
      times[i] = h5io::readAttribute(*file, depthGroup + "/" + members[i], "t");
    return times;
  } catch (const h5io::Exception& e) {
    getMessageReporter().report(
        2, std::string("Determining the existing solution times failed: ") + e.what());
    return {};
  }
}

}  // namespace Korvella
