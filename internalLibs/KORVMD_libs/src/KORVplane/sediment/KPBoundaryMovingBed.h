// BoundaryMovingBed: mesh nodes whose bed elevation follows time series from the file of
// GEOMETRY > MOVABLE_BED. The file's first row is 0 and the numbers of the moved nodes, every
// further row a time [s] and the absolute bed elevation of each listed node. Each series starts
// at time 0 with the node's mesh elevation, so a node moves linearly from it to the first file
// row, unless that row is at time 0 itself and gives the start. The region evaluates the series
// every step; applyNodeElevations then sets the nodes and refreshes the bed geometry of every
// cell and edge.
//
// A refused file (no rows, only the header, a header not starting with 0, a node number the
// mesh lacks, a number listed twice, times that do not increase from 0) is an error naming the
// file; with continue-on-error the moving bed moves no node.
#pragma once

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/StandardSerie.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
struct Node;
class RegionFailure;
}

namespace KorvPlane {

class Grid;

class BoundaryMovingBed {
public:
  // rows: the file's rows; endTime: the end of the simulation [s]; fileName: for messages.
  BoundaryMovingBed(Grid& grid, const Korvella::SerieTable& rows, double endTime, const std::string& fileName);

  int getNumNodes() const { return numNodes_; }
  Korvella::BoundarySerie& getSerie(std::size_t index) const { return *series_.at(index); }
  // A parallel loop over the moved nodes: they take the last evaluated value of their series,
  // then the cells' and edges' bed geometry follows. A failed condition is kept in the failure.
  void applyNodeElevations(Korvella::RegionFailure& failure);

private:
  Grid& grid_;
  std::vector<Korvella::Node*> movedNodes_;  // grid order, not owned
  int numNodes_ = 0;
  std::vector<std::unique_ptr<Korvella::BoundarySerie>> series_;
};

}  // namespace KorvPlane
