// Boundary: the boundary set of the subsurface lattice. It gives every face of a boundary node
// that looks into nothing a default closed region, then hands each region of a BOUNDARY block
// to the boundary nodes of its face (a later region wins), and once per step applies the kinds
// to the distributions (one parallel loop over i): every boundary node first closed, then the
// kinds of its faces' regions other than the default ones.
//
// A region's ranges become node indices trunc((v - c0) / h) along the two axes of its face
// (east and west: z and y; north and south: x and y; back and front: x and z); they must run
// upwards and lie within the lattice (input errors naming the block). A scan walks from the
// region's face into the lattice along the third axis and, at the first soil node of a line,
// gives the region to that node's boundary neighbours on the face's side and beside it, but
// not to those on the lattice's other outer faces; on a line along the lattice's edge, which
// holds no soil, the first boundary node that sends into the soil through the face gets it.
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSBoundaryRegion.h"
#include "KORVsub/KSBoundaryType.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSLattice.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace KORVsub {

class FlowVariables;

// The 2D water depth over a lattice column (-1: no water known) and the least depth that
// counts as ponded there.
struct ColumnDepth {
  double depth = -1.0;
  double depthMin = 0.0;
};

class Boundary {
public:
  Boundary(Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium);

  void addRegion(std::unique_ptr<BoundaryRegion> region);
  // Default regions, then every region in input order. Ranges that run backwards or leave the
  // lattice are input errors; such a region is not placed when the run goes on.
  void initializeBoundaries();
  // Applies the kinds of the face regions of every boundary node, faces in the order East,
  // West, South, North, Front, Back; series are taken at time.
  void applyBoundaries(Array4D& f, const FlowVariables& flow, double time);
  // The top of the soil under a 2D sub-domain, after a fresh assignment of all regions: in
  // every column (i = 1..n_i, j = 1..n_j) the highest soil node with a boundary neighbour
  // (k >= 2) gets a surface record of the column's depth (depthOf its column node). Ponded
  // (depth > depthMin): the depth as the pressure head on the node above (the water's pressure
  // at the bed); dry: a seepage face on every boundary neighbour but those on the lattice's
  // side faces. The edge of the side faces beside the node above takes the record too. A node
  // keeps its record from update to update, so a face that once took it follows the column's
  // state.
  void updateSurfaceRegions(const std::function<ColumnDepth(const LatticeNode&)>& depthOf);

  const std::vector<std::unique_ptr<BoundaryRegion>>& getRegions() const { return regions_; }

private:
  void setDefaultRegions();
  void scan(BoundaryRegion& region);
  // On the lattice's outer shell.
  bool onShell(const LatticeNode& node) const;
  void giveShellEdges(const LatticeNode& above, BoundaryRegion& record);

  Lattice3DQ15& lattice_;
  std::vector<std::unique_ptr<BoundaryRegion>> regions_;
  BoundaryRegion closed_;  // the default bounce-back region of faces that look into nothing
  std::map<const LatticeNode*, std::unique_ptr<BoundaryRegion>> surfaceRecords_;
  std::array<std::unique_ptr<BoundaryType>, numBoundaryKinds> kinds_;
};

}  // namespace KORVsub
