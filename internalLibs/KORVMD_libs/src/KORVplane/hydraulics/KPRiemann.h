// The Riemann solvers of the plane model's inner edges: HLL, HLLC and the exact solver.
//
// computeFlux takes the fast path (solve) when both cells and both reconstructed sides are wet
// (depth above h_min). Otherwise the wet/dry treatment decides first: an edge above both water
// surfaces carries nothing; an edge beside a dry cell whose surface is higher, or partly under
// the surfaces of two wet cells whose sides are both dry, carries only the hydrostatic force of
// the wetted part (Edge::hydrostaticForce); two dry sides carry nothing; every other edge goes
// to the solver.
//
// A solver rotates the two sides into the edge frame (a side at or below h_min is dry: no
// velocity), takes the physical flux of a state on the wetted part of the edge only (fraction
// r, mean square depth m2 from the node depths of its level surface) and stores
// L (F_h, F_n n_x - F_t n_y, F_n n_y + F_t n_x). HLL and HLLC use the primitive estimate of the
// intermediate depth for their wave speeds (a dry side's own wave is its dry front) and the HLL
// flux between them, the bodies the 2D kernels share (physics/Riemann.h).
#pragma once

#include "KORVplane/hydraulics/KPExactRiemann.h"
#include "KORVplane/hydraulics/KPFlux.h"


namespace KorvPlane {

class RiemSolver : public Flux {
public:
  void computeFlux(Edge& edge, double hMin) override;
  void computeFluxFrom(Edge& edge, const ConsVar& left, const ConsVar* right, double hMin) override;
  // The fluxes of the reconstructed states, whatever their wetting.
  virtual void solve(Edge& edge, double hMin) = 0;

protected:
  // The edge-frame side of the reconstruction, dry at or below hMin.
  static NormalState leftState(const Edge& edge, double hMin, double g);
  static NormalState rightState(const Edge& edge, double hMin, double g);
  // Stores the edge-frame fluxes of the state (h, un, ut) on the wetted part of the edge.
  void storePhysicalFlux(Edge& edge, const NormalState& state, double g);
  // Stores L times the edge-frame fluxes rotated back.
  void store(Edge& edge, double fh, double fn, double ft);

private:
  // The wet/dry treatment of the edge between cells of the start-of-step depths hOldL and
  // hOldR; true when it set the fluxes.
  bool treatWetDryEdge(Edge& edge, double hOldL, double hOldR, double hMin);
};

class HLL : public RiemSolver {
public:
  void solve(Edge& edge, double hMin) override;
};

class HLLC : public RiemSolver {
public:
  void solve(Edge& edge, double hMin) override;
};

class Exact : public RiemSolver {
public:
  explicit Exact(double tolerance = 1e-6) : tolerance_(tolerance) {}
  void solve(Edge& edge, double hMin) override;

private:
  double tolerance_;
};

}  // namespace KorvPlane
