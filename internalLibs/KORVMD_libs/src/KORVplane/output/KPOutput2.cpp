/*
 * Holds the schedule, the dry-element rule and the file-name registry that concrete outputs build
 * on. takeDue and takeDueUntil move the schedule on whenever they return true, so a caller must
 * write its record then, as asking again would use up the next time. The registry is shared by the
 * whole process and is reached only under its mutex.
 */
#include "KORVplane/output/KPOutput2.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ResultTimes.h"
#include "KORVplane/output/KPOutputElementData.h"
#include "KorvException.h"

#include <limits>
#include <mutex>
#include <unordered_set>

namespace KorvPlane {

namespace {

struct FileNameRegistry {
  std::mutex mutex;
  std::unordered_set<std::string> names;
};

// A function-local static is built on first use, and the language makes that safe between threads.
FileNameRegistry& fileNames() {
  static FileNameRegistry registry;
  return registry;
}

}  // namespace

Output2::Output2(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters,
                 double startTime, double interval, double minWaterDepth,
                 std::string subDomainName, std::string prefix)
    : grid_(grid),
      gridV_(bedloadGrid),
      sedParams_(sedimentParameters),
      interval_(interval),
      nextOutputTime_(startTime < 0.0 ? 0.0 : startTime),
      prefix_(std::move(prefix)),
      subDomainName_(std::move(subDomainName)),
      minWaterDepth_(minWaterDepth) {
  KORV_ASSERT(grid_ != nullptr, "KORVplane/output/KPOutput2", "A grid file must be given for the output.");
}

void Output2::setNetworkCurrentRunTime(double) {
  Korvella::getMessageReporter().report(1, "setNetworkCurrentRunTime() should not be called");
}

bool Output2::takeDue(double t) {
  if (t < nextOutputTime_) return false;
  nextOutputTime_ = Korvella::nextOutputTime(nextOutputTime_, interval_);
  return true;
}

bool Output2::takeDueUntil(double t, double endTime) {
  if (t < nextOutputTime_) return false;
  const double next = Korvella::nextOutputTime(nextOutputTime_, interval_);
  // This test must come first: at the end time the next branch would set the end time again, and
  // the output would stay due. With interval 10 and end time 25, the record at 20 sets 25 instead
  // of 30, and the one at 25 sets infinity.
  if (t >= endTime)
    nextOutputTime_ = std::numeric_limits<double>::infinity();
  else if (next > endTime)
    nextOutputTime_ = endTime;
  else
    nextOutputTime_ = next;
  return true;
}

double Output2::computeBedShearStress(double cf, double h, double u, double v) const {
  // A depth equal to the minimum is dry, and computeTau is then not called, so cf may be 0 there.
  return h <= minWaterDepth_ ? 0.0 : OutputElementData::computeTau(cf, u, v);
}

std::string Output2::makeUniqueFileName(const std::string& name) {
  FileNameRegistry& registry = fileNames();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  std::string candidate = name;
  // The suffix goes on the original name, giving "a", "a.1", "a.2". Only names handed out count;
  // the disk is not looked at.
  for (int n = 1; registry.names.count(candidate) > 0; ++n) candidate = name + "." + std::to_string(n);
  registry.names.insert(candidate);
  return candidate;
}

void Output2::releaseFileNames() {
  FileNameRegistry& registry = fileNames();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  registry.names.clear();
}

}  // namespace KorvPlane
