#include "KORVplane/sediment/KPBoundaryMovingBed.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"

namespace KorvPlane {

BoundaryMovingBed::BoundaryMovingBed(Grid& grid, const Korvella::SerieTable& rows, double endTime,
                                     const std::string& fileName)
    : grid_(grid) {
  Korvella::MessageReporter& reporter = Korvella::getMessageReporter();
  const std::string where = "\nFile: '" + fileName + "' (GEOMETRY > MOVABLE_BED).";
  if (rows.empty() || rows.front().empty()) {
    reporter.report(1, "An Error while processing the file containing the data for moveable bed." + where);
    return;
  }
  if (rows.size() == 1) {
    reporter.report(1, "Error in the file containing the data for moveable bed. It has only one line!" + where);
    return;
  }
  if (rows.front().front() != 0.0) {
    reporter.report(1, "Error in the file containing the data for moveable bed. First value has to be 0!" + where);
    return;
  }
  const std::vector<double> ids(rows.front().begin() + 1, rows.front().end());
  for (std::size_t column = 0; column < ids.size(); ++column)
    for (std::size_t other = 0; other < column; ++other)
      if (ids[other] == ids[column]) {
        reporter.report(1, "Error in the file containing the data for moveable bed. The node id " +
                               std::to_string(static_cast<int>(ids[column])) + " is listed twice!" + where);
        return;
      }
  for (std::size_t n = 0; n < grid.getNumNodes(); ++n) {
    Korvella::Node& node = grid.getNode(n);
    for (std::size_t column = 0; column < ids.size(); ++column) {
      if (node.number != static_cast<int>(ids[column])) continue;
      Korvella::SerieTable table{{0.0, node.z}};
      for (std::size_t r = 1; r < rows.size(); ++r)
        table.push_back({rows[r].at(0), column + 1 < rows[r].size() ? rows[r][column + 1] : node.z});
      movedNodes_.push_back(&node);
      series_.push_back(std::make_unique<Korvella::BoundarySerie>(table, true, endTime));
    }
  }
  if (movedNodes_.size() != ids.size()) {
    reporter.report(1, "Error in the file containing the data for moveable bed. Not all node Ids found in the grid!" +
                           where);
    return;
  }
  numNodes_ = static_cast<int>(movedNodes_.size());
}

void BoundaryMovingBed::applyNodeElevations() {
#pragma omp for schedule(static)
  for (int i = 0; i < numNodes_; ++i)
    movedNodes_[static_cast<std::size_t>(i)]->z = series_[static_cast<std::size_t>(i)]->getNewValue();
  grid_.updateElementBedGeometry(false);
#pragma omp barrier
  grid_.updateEdgeBedLevels();
#pragma omp barrier
}

}  // namespace KorvPlane
