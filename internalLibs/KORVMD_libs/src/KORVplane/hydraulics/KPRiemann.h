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
//
// The solvers' bodies are inline on an EdgeSite, so that the step's edge pass runs the region's
// own solver without a call per edge (RiemSolver::innerFlux); the virtual members run the same
// bodies for the boundary fluxes and the tests.
#pragma once

#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPExactRiemann.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "physics/Riemann.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace riemann {

inline NormalState rotated(double h, double u, double v, const Korvella::Vector2& n, double hMin, double g) {
  NormalState side;
  side.h = h;
  side.c = std::sqrt(g * h);
  if (h > hMin) {
    side.un = u * n.x + v * n.y;
    side.ut = v * n.x - u * n.y;
  }
  return side;
}

// The edge-frame sides of the reconstruction, dry at or below hMin.
inline NormalState leftState(const EdgeSite& edge, const Reconstruction& rec, double hMin, double g) {
  return rotated(rec.hL_, rec.uL_, rec.vL_, edge.geometry.normal, hMin, g);
}
inline NormalState rightState(const EdgeSite& edge, const Reconstruction& rec, double hMin, double g) {
  return rotated(rec.hR_, rec.uR_, rec.vR_, edge.geometry.normal, hMin, g);
}

// The outer wave speeds of HLL and HLLC; a side at or below h_min is dry.
inline physics::WaveSpeeds<double> waveSpeeds(const NormalState& l, const NormalState& r, double hMin) {
  return physics::outerWaveSpeeds(l.h, l.un, l.c, l.h > hMin, r.h, r.un, r.c, r.h > hMin);
}

struct EdgeFrameFlux {
  double h = 0.0;
  double n = 0.0;
  double t = 0.0;
};

// The physical flux of a state on the wetted part of the edge.
inline EdgeFrameFlux physicalFlux(const EdgeSite& edge, const NormalState& s, double g) {
  const double z = edge.meanBedLevel();
  double meanSquareDepth = 0.0;
  const double r = edge.wettedFraction(s.h + z - edge.first.z, s.h + z - edge.second.z, meanSquareDepth);
  return {s.h * s.un * r, (s.h * s.un * s.un + 0.5 * g * meanSquareDepth) * r, s.h * s.un * s.ut * r};
}

// What HLL and HLLC start from: both sides in the edge's frame, their outer wave speeds and
// their physical fluxes.
struct EdgeProblem {
  EdgeProblem(const EdgeSite& edge, const Reconstruction& rec, double hMin, double gravity)
      : g(gravity), l(leftState(edge, rec, hMin, g)), r(rightState(edge, rec, hMin, g)), speeds(waveSpeeds(l, r, hMin)),
        sl(speeds.left), sr(speeds.right), fl(physicalFlux(edge, l, g)), fr(physicalFlux(edge, r, g)) {}

  const double g;
  const NormalState l, r;
  const physics::WaveSpeeds<double> speeds;
  const double sl, sr;
  const EdgeFrameFlux fl, fr;
};

// Stores L times the edge-frame fluxes rotated back.
inline void store(const EdgeSite& edge, double fh, double fn, double ft) {
  const Korvella::Vector2& n = edge.geometry.normal;
  const double length = edge.geometry.length;
  edge.fluxes = {length * fh, length * (fn * n.x - ft * n.y), length * (fn * n.y + ft * n.x)};
}

// The edge history's state at the edge of HLL and HLLC: depth and velocities with their momentum
// terms per metre of edge.
inline void recordEdgeState(const EdgeSite& edge, double h, double un, double ut, double g) {
  if (MonitoringEdge* record = edge.record) record->setState(h, un, ut, h * un * un, 0.5 * g * h * h, h * ut * ut);
}

// The state between the outer waves of HLL: its depth, and the velocities that carry its mass
// flux fh and tangential flux ft.
inline void recordMiddleState(const EdgeSite& edge, double sl, double sr, const NormalState& l, const NormalState& r,
                              const EdgeFrameFlux& fl, const EdgeFrameFlux& fr, double fh, double ft, double g) {
  if (edge.record == nullptr) return;
  const double h = (sr * r.h - sl * l.h + fl.h - fr.h) / (sr - sl);
  recordEdgeState(edge, h, h > 0.0 ? fh / h : 0.0, std::fabs(fh) > 1e-15 ? ft / fh : 0.0, g);
}

// The wet/dry treatment of the edge between cells of the start-of-step depths hOldL and hOldR;
// true when it set the fluxes.
inline bool treatWetDryEdge(const EdgeSite& edge, const Reconstruction& rec, double hOldL, double hOldR, double hMin) {
  MonitoringEdge* record = edge.record;
  if (record != nullptr) record->clearState();
  const double zMin = edge.geometry.lowestBedLevel;
  const double wl = rec.wseL_;
  const double wr = rec.wseR_;
  if (zMin >= wl && zMin >= wr) {
    edge.fluxes.setZero();
    return true;
  }
  const bool leftWet = hOldL > hMin;
  const bool rightWet = hOldR > hMin;
  double level = 0.0;
  if (!rightWet && wl < wr) level = wl;
  else if (!leftWet && wr < wl) level = wr;
  // Two wet cells whose surfaces stand less than h_min over the edge: still water keeps the
  // pressure of the wetted part, also when the surface lies just above the edge's mean level.
  else if (leftWet && rightWet && zMin < wl && zMin < wr && rec.hL_ <= hMin && rec.hR_ <= hMin) level = std::max(wl, wr);
  else if (hMin > rec.hL_ && hMin > rec.hR_) {
    edge.fluxes.setZero();
    return true;
  } else {
    return false;
  }
  const Korvella::Vector2 force = edge.hydrostaticForce(level, Korvella::getSettings().gravity);
  edge.fluxes = {0.0, force.x, force.y};
  if (record != nullptr) {
    const double top = std::max(wl, wr);
    record->gh2 = std::hypot(force.x, force.y);
    record->depth = 0.5 * ((top - edge.first.z) + (top - edge.second.z));
  }
  return true;
}

}  // namespace riemann

class RiemSolver : public Flux {
public:
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;
  void computeFluxFrom(Edge& edge, Reconstruction& states, const StartState& left, const StartState* right,
                       double hMin) override;
  // The fluxes of the reconstructed states, whatever their wetting.
  virtual void solve(Edge& edge, const Reconstruction& states, double hMin) = 0;

  // Whether the inner edge between cells of the start-of-step depths hOldL and hOldR needs the
  // solver: yes when both cells and both sides are wet, else unless the wet/dry treatment has
  // set its fluxes.
  static bool needsSolver(const EdgeSite& edge, const Reconstruction& rec, double hOldL, double hOldR, double hMin) {
    const bool allWet = hOldL > hMin && rec.hL_ > hMin && hOldR > hMin && rec.hR_ > hMin;
    return allWet || !riemann::treatWetDryEdge(edge, rec, hOldL, hOldR, hMin);
  }

  // The flux of an inner edge. Solver is the solver's own class, whose solveAt runs without a
  // virtual call.
  template <class Solver>
  static void innerFlux(const Solver& solver, const EdgeSite& edge, const Reconstruction& rec, double hOldL,
                        double hOldR, double hMin) {
    if (needsSolver(edge, rec, hOldL, hOldR, hMin)) solver.solveAt(edge, rec, hMin);
  }

protected:
  RiemSolver() = default;
  explicit RiemSolver(FluxKind kind) : Flux(kind) {}
};

class HLL final : public RiemSolver {
public:
  HLL() : RiemSolver(FluxKind::hll) {}
  void solve(Edge& edge, const Reconstruction& states, double hMin) override { solveAt(edge.site(), states, hMin); }
  void solveAt(const EdgeSite& edge, const Reconstruction& rec, double hMin) const {
    using namespace riemann;
    const auto& [g, l, r, speeds, sl, sr, fl, fr] = EdgeProblem(edge, rec, hMin, Korvella::getSettings().gravity);
    if (sl >= 0.0) {
      recordEdgeState(edge, l.h, l.un, l.ut, g);
      return store(edge, fl.h, fl.n, fl.t);
    }
    if (sr <= 0.0) {
      recordEdgeState(edge, r.h, r.un, r.ut, g);
      return store(edge, fr.h, fr.n, fr.t);
    }
    const double fh = physics::hllFlux(sl, sr, fl.h, fr.h, l.h, r.h);
    const double ft = physics::hllFlux(sl, sr, fl.t, fr.t, l.h * l.ut, r.h * r.ut);
    recordMiddleState(edge, sl, sr, l, r, fl, fr, fh, ft, g);
    store(edge, fh, physics::hllFlux(sl, sr, fl.n, fr.n, l.h * l.un, r.h * r.un), ft);
  }
};

class HLLC final : public RiemSolver {
public:
  HLLC() : RiemSolver(FluxKind::hllc) {}
  void solve(Edge& edge, const Reconstruction& states, double hMin) override { solveAt(edge.site(), states, hMin); }
  void solveAt(const EdgeSite& edge, const Reconstruction& rec, double hMin) const {
    using namespace riemann;
    const auto& [g, l, r, speeds, sl, sr, fl, fr] = EdgeProblem(edge, rec, hMin, Korvella::getSettings().gravity);
    double fh = 0.0, fn = 0.0;
    const double contact = 0.5 * (l.un + r.un) - (r.h - l.h) * (l.c + r.c) / (l.h + r.h);
    const double ut = contact >= 0.0 ? l.ut : r.ut;
    if (sl >= 0.0) {
      fh = fl.h;
      fn = fl.n;
      recordEdgeState(edge, l.h, l.un, l.ut, g);
    } else if (sr <= 0.0) {
      fh = fr.h;
      fn = fr.n;
      recordEdgeState(edge, r.h, r.un, r.ut, g);
    } else {
      fh = physics::hllFlux(sl, sr, fl.h, fr.h, l.h, r.h);
      fn = physics::hllFlux(sl, sr, fl.n, fr.n, l.h * l.un, r.h * r.un);
      recordMiddleState(edge, sl, sr, l, r, fl, fr, fh, fh * ut, g);
    }
    store(edge, fh, fn, fh * ut);
  }
};

class Exact final : public RiemSolver {
public:
  explicit Exact(double tolerance = 1e-6) : RiemSolver(FluxKind::exact), tolerance_(tolerance) {}
  void solve(Edge& edge, const Reconstruction& states, double hMin) override { solveAt(edge.site(), states, hMin); }
  void solveAt(const EdgeSite& edge, const Reconstruction& rec, double hMin) const;

private:
  double tolerance_;
};

}  // namespace KorvPlane
