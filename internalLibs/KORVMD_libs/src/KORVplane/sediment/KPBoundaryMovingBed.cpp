/*
 * Turns a table of times and bed elevations into one time series per listed mesh node, and later
 * writes the series' current values into the mesh. The constructor checks the form of the table
 * first and then pairs grid nodes with their columns. applyNodeElevations expects the series to
 * have been evaluated for the step: it copies their values to the nodes and their control volumes
 * in parallel, and only then has the grid refresh the geometry that depends on them.
 */
#include "KORVplane/sediment/KPBoundaryMovingBed.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RegionFailure.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPGrid.h"

#include <algorithm>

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
  // The series start at time 0 from the mesh's bed, or from the file's first row at time 0.
  const bool fromMesh = rows[1].at(0) != 0.0;
  for (std::size_t r = fromMesh ? 1 : 2; r < rows.size(); ++r) {
    const double previous = r == 1 ? 0.0 : rows[r - 1].at(0);
    if (rows[r].at(0) > previous) continue;
    reporter.report(1, "Error in the file containing the data for moveable bed. The time " +
                           KORVtools::toString(rows[r].at(0)) + " on line " + std::to_string(r + 1) +
                           " does not follow " + KORVtools::toString(previous) +
                           ": the times must increase from 0 on." + where);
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
      Korvella::SerieTable table;
      if (fromMesh) table.push_back({0.0, node.z});
      // The values of ids[column] stand at column + 1, behind the time. A row too short to reach
      // that position gives the node its mesh elevation at that time.
      for (std::size_t r = 1; r < rows.size(); ++r)
        table.push_back({rows[r].at(0), column + 1 < rows[r].size() ? rows[r][column + 1] : node.z});
      // A single row at 0 holds the node there for the whole run.
      if (table.size() == 1) table.push_back({std::max(endTime, 1.0), table.front()[1]});
      // Both vectors grow together, so one index finds a node and its series.
      movedNodes_.push_back(&node);
      series_.push_back(std::make_unique<Korvella::BoundarySerie>(table, true, endTime));
    }
  }
  if (movedNodes_.size() != ids.size()) {
    reporter.report(1, "Error in the file containing the data for moveable bed. Not all node Ids found in the grid!" +
                           where);
    return;
  }
  // Set last, so each refusal above leaves it at 0 and applyNodeElevations moves no node, even if
  // movedNodes_ already holds some.
  numNodes_ = static_cast<int>(movedNodes_.size());
}

void BoundaryMovingBed::applyNodeElevations(Korvella::RegionFailure& failure) {
  failure.guard([&] {
    Korvella::forEachIndex(0, numNodes_, cellsPerChunk, [&](int i) {
      Korvella::Node& node = *movedNodes_[static_cast<std::size_t>(i)];
      node.z = series_[static_cast<std::size_t>(i)]->getNewValue();
      // The bed load moves the bed from here on, not from where it left the node.
      if (ElementV* volume = node.getSedimentElement()) {
        volume->consVar_.bedElevation_ = node.z;
        volume->consVar_.lowestBedElevation_ = std::min(volume->consVar_.lowestBedElevation_, node.z);
      }
    });
  });
  grid_.updateElementBedGeometry(false);
  grid_.updateEdgeBedLevels();
}

}  // namespace KorvPlane
