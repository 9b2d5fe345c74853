// The boundary edge fluxes that fill the right side of the edge's reconstruction with a ghost
// state and let the sub-domain's Riemann solver run (it keeps nothing of an edge, so the edges of
// one boundary may be computed by several threads).
//
// ZeroGradientFlux: free outflow; the ghost copies the left state (no velocity when the left
// side is dry, and then no flux at all). Its owner, if any, may throttle the mass flux.
// ZHydrographFlux: a prescribed water level Z in the ghost. A target above the left cell
// drives inflow only where inflow is possible, else the ghost copies the left state; a target
// under the edge leaves the ghost dry at the edge's mean level. The ghost's velocity is zero,
// the partner's (coupled) or the left side's.
#pragma once

#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPRiemann.h"

namespace KorvPlane {

class ZHydrographBnd;

class GhostStateFlux : public BoundaryFlux {
public:
  GhostStateFlux(RiemSolver* riemannSolver, Boundary* owner);

protected:
  // Runs the solver on the edge's reconstruction.
  void solve(Edge& edge, const Reconstruction& states, double hMin) { riemannSolver_->solve(edge, states, hMin); }
};

class ZeroGradientFlux : public GhostStateFlux {
public:
  using GhostStateFlux::GhostStateFlux;
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
};

class ZHydrographFlux : public GhostStateFlux {
public:
  ZHydrographFlux(RiemSolver* riemannSolver, ZHydrographBnd* owner, bool inflowPossible, bool zeroVelocity);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
  void setInflowPossible(bool possible) { inflowPossible_ = possible; }

private:
  ZHydrographBnd* level_;  // the owner
  bool inflowPossible_;
  bool zeroVelocity_;
};

}  // namespace KorvPlane
