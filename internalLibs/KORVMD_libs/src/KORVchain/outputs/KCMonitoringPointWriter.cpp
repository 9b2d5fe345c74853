#include "KORVchain/outputs/KCMonitoringPoint.h"
#include "KORVcore/Settings.h"

namespace KorvChain {

MonitoringPointWriter::MonitoringPointWriter(Grid& grid, TimeStep& timeStep, double interval,
                                             double minWaterDepth, bool singleFile)
    : Output(grid, timeStep, interval, minWaterDepth),
      directory_(Korvella::getSettings().workingDirectory), singleFile_(singleFile) {}

void MonitoringPointWriter::openOutputFiles() {
  const auto openFile = [this](const std::string& name) -> Korvella::OutputTextFile& {
    streams_.emplace_back();
    openOrWarn(streams_.back(), Korvella::resolvePath(name, directory_));
    return streams_.back();
  };
  if (singleFile_) {
    Korvella::OutputTextFile& file = openFile(singleFileName(points_.front()->getKind()));
    file << "# cross_section->\t";
    for (const MonitoringPoint* point : points_) file << point->getName() << "\t";
    file << "\n# time\t";
    for (const MonitoringPoint* point : points_) file << point->getQuantityName() << "\t";
    file << "\n";
    file.written();
    return;
  }
  for (const MonitoringPoint* point : points_) {
    Korvella::OutputTextFile& file = openFile("MP" + point->getName() + point->getKind() +
                                              point->getTypeName() + ".dat");
    file << "# cross_section->\t" << point->getName() << "\n# time\t" << point->getQuantityName()
         << "\n";
    file.written();
  }
}

void MonitoringPointWriter::write(double) {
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
  write(t);
}

}  // namespace KorvChain
