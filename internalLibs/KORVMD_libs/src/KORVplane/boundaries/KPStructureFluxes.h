// The boundary edge fluxes of the structures at the mesh's rim: the outflow under a gate and
// over a weir, each from its discharge law per metre of edge, with the hydrostatic force of the
// upstream water on the edge. Both hand their result to their boundary, which throttles it by
// a partner's level in a two-way coupling.
//
// GateFlux: the free discharge under the gate's lower edge (KorvPlane::Gate). A gate down to
// or below the edge's mean level is closed: no mass flux, the force of a wall.
// WeirFlux: the Poleni discharge over the crest (Korvella::WeirCalc of the boundary); a crest
// below the edge acts at the edge's mean level. Its momentum flux is the pressure on the edge
// and the momentum the discharge takes out.
#pragma once

#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPGate.h"

namespace KorvPlane {

class GateBnd;
class WeirBnd;

class GateFlux : public BoundaryFlux {
public:
  GateFlux(RiemSolver* riemannSolver, GateBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  GateBnd* gate_;  // the owner
  Gate law_;
  WallFlux closed_;
};

class WeirFlux : public BoundaryFlux {
public:
  WeirFlux(RiemSolver* riemannSolver, WeirBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  WeirBnd* weir_;  // the owner
};

}  // namespace KorvPlane
