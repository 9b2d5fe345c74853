// BoundaryFlux: the flux object of an edge of the mesh's outer boundary (a left cell, no right
// cell), computed in place of a Riemann problem between two cells. It knows the sub-domain's
// Riemann solver, which the fluxes that set a ghost state let run, and the boundary that
// created it (none for the default walls). Every boundary edge starts with a WallFlux; the
// boundaries install their own fluxes step by step.
//
// WallFlux, the closed wall: no mass, and the hydrostatic force of the left cell's water
// surface on the wetted part of the edge, while that cell was wet at the step start. The level
// is the cell's moved to beside the wall's midpoint along the surface's slope (fitted to the
// levels of the wet cells around): a triangle's centre lies up- or downstream of its wall's
// midpoint, and on a sloping bed the cell's own level would press unequally on a channel's two
// rims and turn its flow; still water keeps the cell's level. (A wall edge whose mean level
// lies above the surface still carries the force on its wetted part, so that still water at a
// partly dry wall stays at rest.)
#pragma once

#include "KORVplane/hydraulics/KPFlux.h"

namespace KorvPlane {

class Boundary;
class RiemSolver;

class BoundaryFlux : public Flux {
public:
  BoundaryFlux(RiemSolver* riemannSolver, Boundary* owner) : riemannSolver_(riemannSolver), owner_(owner) {}
  void computeFlux(Edge&, Reconstruction&, double) override {}
  DepthOnlyRule depthOnlyRule() const override { return DepthOnlyRule::outflowFollowsDepth; }

protected:
  RiemSolver* riemannSolver_;  // not owned
  Boundary* owner_;            // not owned, may be absent
};

class WallFlux : public BoundaryFlux {
public:
  using BoundaryFlux::BoundaryFlux;
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
  bool isInflowOrWall() const override { return true; }
  bool isWall() const override { return true; }
};

}  // namespace KorvPlane
