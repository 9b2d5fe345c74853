// The boundary kinds of the subsurface lattice. A boundary node (inactive, beside the soil)
// gets, once per step before streaming, the populations that point from it into the soil: the
// five directions of each face whose region it carries. The kind of the region decides their
// values: closed (no flow through the face, none held back along it), a given saturation, a
// given pressure head, a hydrostatic pressure below a water level, a seepage face, or a zero
// gradient. Kinds hold no state; a face
// operation writes only its own node's populations and reads only non-solid source nodes, so
// the parallel sweep over boundary nodes needs no locks.
//
// For a filled direction d the source node is node + e_d, the node into which population d
// streams; it is usable when it exists and is not solid.
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSLattice.h"

#include <memory>

namespace KORVsub {

class FlowVariables;
struct BoundaryRegion;

// The kind numbers of the BOUNDARY block's types; 6 (coupling_korvplane) is no lattice kind.
enum BoundaryKind {
  BounceBack = 0,
  ConstTheta = 1,
  ConstPressure = 2,
  HydrostaticPressure = 3,
  Seepage = 4,
  ZeroGradient = 5,
  numBoundaryKinds
};

// The five directions a face fills; the first is the face normal, whose source is the node's
// inner neighbour.
const int (&faceDirections(Face face))[5];

// Sends the population of a closed node into the soil in direction d, where it sends one.
void closedDirection(int d, const LatticeNode& node, Array4D& f);

class BoundaryType {
public:
  BoundaryType(int kind, const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : kind_(kind), lattice_(lattice), equilibrium_(equilibrium) {}
  virtual ~BoundaryType() = default;
  BoundaryType(const BoundaryType&) = delete;
  BoundaryType& operator=(const BoundaryType&) = delete;

  int getKind() const { return kind_; }
  // Fills the face's directions at the boundary node; region.value is the region's series
  // value at the time of the sweep.
  virtual void apply(Face face, const LatticeNode& node, const BoundaryRegion& region, Array4D& f,
                     const FlowVariables& flow) const = 0;

  // Creates the kind of that number (0..5).
  static std::unique_ptr<BoundaryType> create(int kind, const Lattice3DQ15& lattice,
                                              const Equilibrium3DQ15& equilibrium);

protected:
  // The population that left the soil towards the node, sent back reflected (the node's
  // reflections, Lattice3D::placeReflections).
  void closed(Face face, const LatticeNode& node, Array4D& f) const;
  // Anti-bounce-back about the equilibrium of the state (theta, p): 2 feq_d - f_opp(d) at the
  // source, or feq_d where the source is not usable; all five directions are written.
  void fixedState(Face face, const LatticeNode& node, Array4D& f, double theta, double p) const;
  // f_d = f_d at the soil node across the face: the source moved back along the face wherever
  // that is soil too (the inner neighbour, or at an edge of the lattice the soil node beside
  // it); a direction whose source is not usable keeps its value.
  void zeroGradient(Face face, const LatticeNode& node, Array4D& f) const;

  int kind_;
  const Lattice3DQ15& lattice_;
  const Equilibrium3DQ15& equilibrium_;
};

}  // namespace KORVsub
