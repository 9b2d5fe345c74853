// Boundary: the boundary set of the subsurface lattice. It gives every face of a boundary node
// that looks into nothing a default bounce-back region, then hands each region of a BOUNDARY
// block to the boundary nodes of its face (a later region wins), and once per step applies
// the kinds of all assigned regions to the distributions (one parallel loop over i).
//
// A region's ranges become node indices trunc((v - c0) / h) along the two axes of its face
// (east and west: z and y; north and south: x and y; back and front: x and z); they must run
// upwards and lie within the lattice (input errors naming the block). A scan walks from the
// region's face into the lattice along the third axis and, at the first soil node of a line,
// gives the region to that node's boundary neighbours on the face's side and beside it.
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSBoundaryRegion.h"
#include "KORVsub/KSBoundaryType.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSLattice.h"

#include <array>
#include <memory>
#include <vector>

namespace KORVsub {

class FlowVariables;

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

  const std::vector<std::unique_ptr<BoundaryRegion>>& getRegions() const { return regions_; }

private:
  void setDefaultRegions();
  void scan(BoundaryRegion& region);

  Lattice3DQ15& lattice_;
  std::vector<std::unique_ptr<BoundaryRegion>> regions_;
  // Every pass makes a new default region; nodes may still point at an earlier one.
  std::vector<std::unique_ptr<BoundaryRegion>> defaults_;
  std::array<std::unique_ptr<BoundaryType>, numBoundaryKinds> kinds_;
};

}  // namespace KORVsub
