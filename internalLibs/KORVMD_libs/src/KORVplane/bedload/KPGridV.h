// GridV: the bed-load grid of a plane sub-domain, the median-dual mesh of its hydraulic grid: one
// control volume (ElementV) around every mesh node, at the node's position in the node list,
// bounded by edges (EdgeV) from the cell centres to the midpoints of the cell sides and, at the
// boundary, from a boundary side's midpoint to its end nodes.
//
// Built once, completely, by the constructor from a finished hydraulic grid. Its node list
// refers to the cell centres, then per hydraulic edge its midpoint (which the edge owns from
// then on) and, at the boundary, each end node once; its edges are first two boundary
// half-edges per boundary side, then per cell and side one inner edge. The build links every
// cell centre to its cell and every mesh node to its control volume (Node::sedimentElement).
// The three loops over nodes, edges and control volumes run in parallel and give the same grid
// with any number of threads. A node where cells touch only at their corners keeps every
// boundary half-edge that ends at it.
#pragma once

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPGridBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KorvPlane {

class Grid;

class GridV : public GridBase<ElementV, EdgeV> {
public:
  explicit GridV(Grid& grid);
  ~GridV() override;

  // Named strings of bed-load edges, filled by the bed-load model.
  std::map<std::string, std::unique_ptr<EdgeVString>> edgeVStrings_;

private:
  void build(Grid& grid);

  std::vector<ElementV> volumes_;  // the control volumes in one block, by node
};

}  // namespace KorvPlane
