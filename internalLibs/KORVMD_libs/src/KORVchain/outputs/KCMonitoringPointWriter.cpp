#include "KORVchain/outputs/KCMonitoringPoint.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/Settings.h"

#include <algorithm>

namespace KorvChain {

MonitoringPointWriter::MonitoringPointWriter(Grid& grid, TimeStep& timeStep, double interval,
                                             double minWaterDepth, bool singleFile)
    : Output(grid, timeStep, interval, minWaterDepth),
      directory_(Korvella::getSettings().workingDirectory), singleFile_(singleFile) {}

void MonitoringPointWriter::openOutputFiles() {
  // Points that send to an external program write no rows: their writer no file (another
  // monitor of the point and quantity writes that name).
  if (std::all_of(points_.begin(), points_.end(), [](const MonitoringPoint* point) {
        const auto* history = dynamic_cast<const TimeHistory*>(point);
        return history != nullptr && history->sendsToNetwork();
      }))
    return;
  const auto openFile = [&](const std::string& name, const std::string& header) {
    streams_.emplace_back();
    openRecords(streams_.back(), Korvella::resolvePath(name, directory_), header, {Korvella::leadingTime});
  };
  if (singleFile_) {
    std::string header = "# cross_section->\t";
    for (const MonitoringPoint* point : points_) header += point->getName() + "\t";
    header += "\n# time\t";
    for (const MonitoringPoint* point : points_) header += point->getQuantityName() + "\t";
    openFile(singleFileName(points_.front()->getKind()), header + "\n");
    return;
  }
  for (const MonitoringPoint* point : points_)
    openFile("MP" + point->getName() + point->getKind() + point->getTypeName() + ".dat",
             "# cross_section->\t" + point->getName() + "\n# time\t" + point->getQuantityName() + "\n");
}

void MonitoringPointWriter::write(double) {
  if (streams_.empty()) return;
  if (singleFile_) {
    for (std::size_t i = 0; i < points_.size(); ++i)
      points_[i]->writeLastRow(streams_.front(), i == 0, i + 1 == points_.size());
  } else {
    for (std::size_t i = 0; i < points_.size(); ++i)
      points_[i]->writeLastRow(streams_[i], true, true);
  }
  for (Korvella::OutputTextFile& stream : streams_) stream.written();
}

// The points' rows of the last output time would otherwise be printed as those of t.
void MonitoringPointWriter::finalize(double t) {
  if (!wentOnAfterLastRecord(t)) return;
  for (MonitoringPoint* point : points_) point->record(t);
  record(t);
}

}  // namespace KorvChain
