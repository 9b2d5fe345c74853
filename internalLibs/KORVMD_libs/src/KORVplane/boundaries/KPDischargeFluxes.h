// The boundary edge fluxes that carry a discharge spread over the section of a Boundary1D.
//
// HydrographFlux: the inflow of a hydrograph boundary. Its edge takes the velocity
// v = (K_e / K_total) Q / A_e (conveyance weighting) or Q / A_total (area weighting) into the
// domain, mass flux -A_e v, with the hydrostatic force and the inflow's momentum along the
// normal. It keeps Fr_e K_e and the total conveyance of its last computation, from which the
// boundary tells sub- from supercritical inflow.
// HQRelationFlux: the outflow of an h-Q boundary, Q from its table at the boundary's mean level
// or by normal flow, spread the same way, mass flux +v A_e with the left side's tangential
// velocity carried out; its boundary may throttle it by a partner's level.
// A level under the edge gives a warning and no flux; a velocity of 200 m/s or more no flux and
// the boundary's failure after the step (Boundary1D::failIfBrokeDown): the flow broke down there.
#pragma once

#include "KORVplane/hydraulics/KPBoundaryFlux.h"

namespace KorvPlane {

class Boundary1D;
class HydrographBnd;
class HQRelationBnd;

class HydrographFlux : public BoundaryFlux {
public:
  HydrographFlux(RiemSolver* riemannSolver, HydrographBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
  bool isInflowOrWall() const override { return true; }
  DepthOnlyRule depthOnlyRule() const override { return DepthOnlyRule::setByBoundary; }

  double froudeConveyance_ = 0.0;  // Fr_e K_e of the last computation
  double totalConveyance_ = 0.0;   // the boundary's total conveyance then

private:
  HydrographBnd* hydrograph_;  // the owner
};

class HQRelationFlux : public BoundaryFlux {
public:
  HQRelationFlux(RiemSolver* riemannSolver, HQRelationBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  HQRelationBnd* relation_;  // the owner
};

// The velocity of an edge of the section for the section's discharge q, by its weighting.
double sectionVelocity(const Boundary1D& section, const Edge& edge, double q, double area);

}  // namespace KorvPlane
