#include "KORVchain/outputs/KCMonitoringPoint.h"

#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/Settings.h"

#include <algorithm>

namespace KorvChain {

MonitoringPointWriter::MonitoringPointWriter(Grid& grid, TimeStep& timeStep, double interval,
                                             double minWaterDepth, bool singleFile)
    : Output(grid, timeStep, interval, minWaterDepth),
      directory_(Korvella::getSettings().workingDirectory), singleFile_(singleFile) {}

void MonitoringPointWriter::openOutputFiles(std::size_t numGrainClasses) {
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
  // The two header lines of points side by side: the cross section over each column, the
  // column's name under it. The single file follows every word with a tab, a point's own file
  // puts the tab before it.
  const auto header = [numGrainClasses](const std::vector<MonitoringPoint*>& points, bool single) {
    const auto add = [single](std::string& line, const std::string& word) {
      line += single ? word + "\t" : "\t" + word;
    };
    std::string sections = single ? "# cross_section->\t" : "# cross_section->";
    std::string columns = single ? "# time\t" : "# time";
    for (const MonitoringPoint* point : points)
      for (const std::string& column : point->getColumnNames(numGrainClasses)) {
        add(sections, point->getName());
        add(columns, column);
      }
    return sections + "\n" + columns + "\n";
  };
  if (singleFile_) {
    openFile(singleFileName(points_.front()->getKind()), header(points_, true));
    return;
  }
  for (MonitoringPoint* point : points_)
    openFile("MP" + point->getName() + point->getKind() + point->getTypeName() + ".dat", header({point}, false));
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
