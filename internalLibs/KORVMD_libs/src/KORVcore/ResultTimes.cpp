#include "KORVcore/ResultTimes.h"

#include "KORVcore/CgnsRestart.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "h5io/Attributes.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Korvella {

namespace {
const std::string depthGroup = h5io::plane::quantityPath(h5io::plane::CellResultsPath, "Depth");
}

std::optional<h5io::File> openResultFile(const std::string& fileName, std::string* failure) {
  const std::string path = resolvePath(fileName, "");
  try {
    return h5io::openFile(path, h5io::ReadOnly);
  } catch (const h5io::Exception& e) {
    // The file is named before the failure, in the warning and by the error it becomes.
    const std::string why = h5io::textAfterNaming(e, path);
    getMessageReporter().report(2, "Failed to open file " + path + "error: " + why);
    if (failure != nullptr) *failure = why;
    return std::nullopt;
  }
}

std::vector<double> readResultTimes(const std::string& fileName, std::string* failure) {
  if (cgns::isCgnsFile(fileName)) return cgns::cellSolutionTimes(resolvePath(fileName, ""), failure);
  const std::optional<h5io::File> file = openResultFile(fileName, failure);
  if (!file) return {};
  try {
    const std::vector<std::string> members = h5io::listDatasets(*file, depthGroup);
    std::vector<double> times(members.size(), 0.0);
    for (std::size_t i = 0; i < members.size(); ++i)
      times[i] = h5io::readAttribute(*file, depthGroup + "/" + members[i], h5io::plane::TimeAttribute);
    return times;
  } catch (const h5io::Exception& e) {
    getMessageReporter().report(
        2, std::string("Determining the existing solution times failed: ") + e.what());
    // A file without the group holds no solution; any other failure is why it cannot be read.
    if (failure != nullptr && dynamic_cast<const h5io::InvalidGroupPath*>(&e) == nullptr)
      *failure = h5io::textAfterNaming(e, file->getName());
    return {};
  }
}

double nextOutputTime(double time, double interval) {
  if (!(interval > 0.0)) return time + interval;
  double next = (std::floor(time / interval) + 1.0) * interval;
  // A multiple that the division's rounding puts a hair after the time is the time itself.
  if (next <= time + 1e-9 * std::max(1.0, std::fabs(time))) next += interval;
  return next > time ? next : time + interval;
}

std::string settleRestartTime(const std::string& fileName, double& time) {
  std::string failure;
  const std::vector<double> times = readResultTimes(fileName, &failure);
  // Also a file cut short or unreadable (the warning before says why, and so does the error):
  // no time of it can be chosen.
  if (times.empty())
    return "The restart file '" + resolvePath(fileName, "") +
           "' holds no stored solution to continue from. Please give the results file of a "
           "run that wrote at least one solution." +
           (failure.empty() ? "" : " It cannot be read: " + failure);
  if (time < 0.0) {
    time = *std::max_element(times.begin(), times.end());
    return "";
  }
  const bool stored = std::any_of(times.begin(), times.end(),
                                  [time](double t) { return std::fabs(t - time) < 0.001; });
  if (stored) return "";
  // Plain text: the console prints it as it stands, and the desktop's panes escape it.
  std::ostringstream message;
  message << "Restart solution time '" << time
          << "' does not exist within the file. Please choose a valid restart solution time. "
             "Valid times are: ";
  // A CGNS restart file names its solutions by the millisecond.
  const char* format = cgns::isCgnsFile(fileName) ? "%.3f " : "%f ";
  for (const double t : times) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, t)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, t);
    text.pop_back();
    message << text;
  }
  return message.str();
}

}  // namespace Korvella
