#include "KORVplane/hydraulics/KPRiemann.h"

#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "physics/Riemann.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

NormalState rotated(double h, double u, double v, const Korvella::Vector2& n, double hMin, double g) {
  NormalState side;
  side.h = h;
  side.c = std::sqrt(g * h);
  if (h > hMin) {
    side.un = u * n.x + v * n.y;
    side.ut = v * n.x - u * n.y;
  }
  return side;
}

// The outer wave speeds of HLL and HLLC; a side at or below h_min is dry.
physics::WaveSpeeds<double> waveSpeeds(const NormalState& l, const NormalState& r, double hMin) {
  return physics::outerWaveSpeeds(l.h, l.un, l.c, l.h > hMin, r.h, r.un, r.c, r.h > hMin);
}

struct EdgeFrameFlux {
  double h = 0.0;
  double n = 0.0;
  double t = 0.0;
};

// The physical flux of a state on the wetted part of the edge.
EdgeFrameFlux physicalFlux(const Edge& edge, const NormalState& s, double g) {
  const double z = edge.getMeanBedLevel();
  double meanSquareDepth = 0.0;
  const double r = edge.getWettedFraction(s.h + z - edge.getFirstNode().z, s.h + z - edge.getSecondNode().z,
                                          meanSquareDepth);
  return {s.h * s.un * r, (s.h * s.un * s.un + 0.5 * g * meanSquareDepth) * r, s.h * s.un * s.ut * r};
}

// The edge history's state at the edge of HLL and HLLC: depth and velocities with their momentum
// terms per metre of edge.
void recordEdgeState(const Edge& edge, double h, double un, double ut, double g) {
  if (MonitoringEdge* record = edge.getMonitoring()) record->setState(h, un, ut, h * un * un, 0.5 * g * h * h, h * ut * ut);
}

// The state between the outer waves of HLL: its depth, and the velocities that carry its mass
// flux fh and tangential flux ft.
void recordMiddleState(const Edge& edge, double sl, double sr, const NormalState& l, const NormalState& r,
                       const EdgeFrameFlux& fl, const EdgeFrameFlux& fr, double fh, double ft, double g) {
  if (edge.getMonitoring() == nullptr) return;
  const double h = (sr * r.h - sl * l.h + fl.h - fr.h) / (sr - sl);
  recordEdgeState(edge, h, h > 0.0 ? fh / h : 0.0, std::fabs(fh) > 1e-15 ? ft / fh : 0.0, g);
}

}  // namespace

NormalState RiemSolver::leftState(const Edge& edge, double hMin, double g) {
  const Reconstruction& rec = edge.getReconstruction();
  return rotated(rec.hL_, rec.uL_, rec.vL_, edge.getNormal(), hMin, g);
}

NormalState RiemSolver::rightState(const Edge& edge, double hMin, double g) {
  const Reconstruction& rec = edge.getReconstruction();
  return rotated(rec.hR_, rec.uR_, rec.vR_, edge.getNormal(), hMin, g);
}

void RiemSolver::store(Edge& edge, double fh, double fn, double ft) {
  const Korvella::Vector2& n = edge.getNormal();
  const double length = edge.getLength();
  edge.getFluxValues() = {length * fh, length * (fn * n.x - ft * n.y), length * (fn * n.y + ft * n.x)};
}

void RiemSolver::storePhysicalFlux(Edge& edge, const NormalState& state, double g) {
  const EdgeFrameFlux f = physicalFlux(edge, state, g);
  store(edge, f.h, f.n, f.t);
}

void RiemSolver::computeFlux(Edge& edge, double hMin) {
  computeFluxFrom(edge, edge.elemLft_->consVar_, &edge.elemRgt_->consVar_, hMin);
}

void RiemSolver::computeFluxFrom(Edge& edge, const ConsVar& left, const ConsVar* right, double hMin) {
  const Reconstruction& rec = edge.getReconstruction();
  const double hOldL = left.hOld_;
  const double hOldR = right->hOld_;
  const bool allWet = hOldL > hMin && rec.hL_ > hMin && hOldR > hMin && rec.hR_ > hMin;
  if (allWet || !treatWetDryEdge(edge, hOldL, hOldR, hMin)) solve(edge, hMin);
}

bool RiemSolver::treatWetDryEdge(Edge& edge, double hOldL, double hOldR, double hMin) {
  const Reconstruction& rec = edge.getReconstruction();
  MonitoringEdge* record = edge.getMonitoring();
  if (record != nullptr) record->clearState();
  const double zMin = edge.getLowestBedLevel();
  const double wl = rec.wseL_;
  const double wr = rec.wseR_;
  if (zMin >= wl && zMin >= wr) {
    edge.getFluxValues().setZero();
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
    edge.getFluxValues().setZero();
    return true;
  } else {
    return false;
  }
  const Korvella::Vector2 force = edge.hydrostaticForce(level);
  edge.getFluxValues() = {0.0, force.x, force.y};
  if (record != nullptr) {
    const double top = std::max(wl, wr);
    record->gh2 = std::hypot(force.x, force.y);
    record->depth = 0.5 * ((top - edge.getFirstNode().z) + (top - edge.getSecondNode().z));
  }
  return true;
}

void HLL::solve(Edge& edge, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const NormalState l = leftState(edge, hMin, g);
  const NormalState r = rightState(edge, hMin, g);
  const physics::WaveSpeeds<double> s = waveSpeeds(l, r, hMin);
  const double sl = s.left, sr = s.right;
  const EdgeFrameFlux fl = physicalFlux(edge, l, g);
  const EdgeFrameFlux fr = physicalFlux(edge, r, g);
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

void HLLC::solve(Edge& edge, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const NormalState l = leftState(edge, hMin, g);
  const NormalState r = rightState(edge, hMin, g);
  const physics::WaveSpeeds<double> s = waveSpeeds(l, r, hMin);
  const double sl = s.left, sr = s.right;
  const EdgeFrameFlux fl = physicalFlux(edge, l, g);
  const EdgeFrameFlux fr = physicalFlux(edge, r, g);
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

void Exact::solve(Edge& edge, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const NormalState s = sampleExact(leftState(edge, hMin, g), rightState(edge, hMin, g), g, hMin, tolerance_);
  storePhysicalFlux(edge, s, g);
  // The exact state's momentum terms on the wetted part of the whole edge.
  if (MonitoringEdge* record = edge.getMonitoring()) {
    const double z = edge.getMeanBedLevel();
    double meanSquareDepth = 0.0;
    const double rl = edge.getLength() * edge.getWettedFraction(s.h + z - edge.getFirstNode().z,
                                                                s.h + z - edge.getSecondNode().z, meanSquareDepth);
    record->setState(s.h, s.un, s.ut, s.h * s.un * s.un * rl, 0.5 * g * meanSquareDepth * rl, s.h * s.un * s.ut * rl);
  }
}

}  // namespace KorvPlane
