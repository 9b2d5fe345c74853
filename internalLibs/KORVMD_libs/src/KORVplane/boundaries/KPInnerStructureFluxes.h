// The edge fluxes of a structure inside the mesh (KPInnerStructures.h). The mesh is cut along
// the structure; an open pair joins the i-th edge of the first string (the active edge) and
// the i-th edge of the second (its partner). The active edge carries one of the pair fluxes,
// which computes the exchange once for both edges from the two cells' start-of-step states and
// writes the values of both edges; the partner carries an InnerDummyFlux, which computes nothing.
// So every value is written by one thread, whichever threads take the two edges.
//
// The water that leaves one cell enters the other: the partner's mass flux is always the
// negative of the active edge's, also where the two edges differ in length or wetted part. The
// momentum of each edge is its own: the hydrostatic force of its cell's water on it and, where
// water crosses, the advected momentum of q^2/H along its normal and of q times its cell's
// tangential velocity along it.
//
// InnerGateFlux: pressurised flow under the gate, by the gate law (KorvPlane::Gate) of the
//   owner's my, from the first string's side only; depths over the sill, the higher mean level
//   of the two edges.
// InnerExactFlux: the exact free-surface Riemann problem across the cut (an open gate above
//   the water), the plane's one exact solver (KPExactRiemann.h) sampled at the cut with the
//   sill as the bed; a dry side stands at h_min without velocity, a dry region opening between
//   separating sides at 1e-15 h_min.
// InnerWeirFlux: Poleni over the crest from the side with the higher water surface (the
//   second string's on equal levels), reduced by the submergence factor of the other side.
// InnerHQRelationFlux: the owner's table of the structure's discharge over the upstream level,
//   read at the active cell's own level, shared over the first string by length.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPGate.h"

namespace KorvPlane {

class InnerGateBnd;
class InnerHQRelationBnd;
class InnerWeirBnd;

// Installed on the partner edge of an open pair, whose values the active edge's flux writes.
class InnerDummyFlux : public BoundaryFlux {
public:
  using BoundaryFlux::BoundaryFlux;
  void computeFlux(Edge&, Reconstruction&, double) override {}
  DepthOnlyRule depthOnlyRule() const override { return DepthOnlyRule::kept; }
  bool writtenByPair() const override { return true; }
};

class InnerPairFlux : public BoundaryFlux {
public:
  using BoundaryFlux::BoundaryFlux;
  // The second string's edge of the pair.
  void setPartner(Edge& partner) { partner_ = &partner; }
  DepthOnlyRule depthOnlyRule() const override { return DepthOnlyRule::kept; }
  Edge* pairedEdge() const override { return partner_; }

protected:
  // Stores the active edge's mass flux and momentum and the partner's momentum with the
  // negative mass flux.
  void storePair(Edge& active, double activeMass, const Korvella::Vector2& activeMomentum,
                 const Korvella::Vector2& partnerMomentum);

  Edge* partner_ = nullptr;  // not owned
};

class InnerGateFlux : public InnerPairFlux {
public:
  InnerGateFlux(RiemSolver* riemannSolver, InnerGateBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  InnerGateBnd* gate_;  // the owner
  Gate law_;
};

class InnerExactFlux : public InnerPairFlux {
public:
  using InnerPairFlux::InnerPairFlux;
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
};

class InnerWeirFlux : public InnerPairFlux {
public:
  InnerWeirFlux(RiemSolver* riemannSolver, InnerWeirBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  InnerWeirBnd* weir_;  // the owner
};

class InnerHQRelationFlux : public InnerPairFlux {
public:
  InnerHQRelationFlux(RiemSolver* riemannSolver, InnerHQRelationBnd* owner);
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  InnerHQRelationBnd* structure_;  // the owner
};

}  // namespace KorvPlane
