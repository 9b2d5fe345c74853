/*
 * Links the virtual flux calls to the solvers and holds the body of the exact one, which samples a
 * single state at the edge and takes its physical flux.
 */
#include "KORVplane/hydraulics/KPRiemann.h"

namespace KorvPlane {

// For inner edges only: the right cell is dereferenced without a test.
void RiemSolver::computeFlux(Edge& edge, Reconstruction& states, double hMin) {
  computeFluxFrom(edge, states, edge.leftCell()->startState(), &edge.rightCell()->startState(), hMin);
}

void RiemSolver::computeFluxFrom(Edge& edge, Reconstruction& states, const StartState& left, const StartState* right,
                                 double hMin) {
  // When no solver is needed, the wet/dry treatment has already written the fluxes.
  if (needsSolver(edge.site(), states, left.hOld_, right->hOld_, hMin)) solve(edge, states, hMin);
}

void Exact::solveAt(const EdgeSite& edge, const Reconstruction& rec, double hMin) const {
  using namespace riemann;
  const double g = Korvella::getSettings().gravity;
  const NormalState s = sampleExact(leftState(edge, rec, hMin, g), rightState(edge, rec, hMin, g), g, hMin, tolerance_);
  const EdgeFrameFlux f = physicalFlux(edge, s, g);
  store(edge, f.h, f.n, f.t);
  // The exact state's momentum terms on the wetted part of the whole edge.
  if (MonitoringEdge* record = edge.record) {
    const double z = edge.meanBedLevel();
    double meanSquareDepth = 0.0;
    // The level surface gives each end its own depth: h = 0.5 over a mean bed of 10.0 with ends at
    // 9.8 and 10.2 makes 0.7 and 0.3.
    const double rl = edge.geometry.length *
                      edge.wettedFraction(s.h + z - edge.first.z, s.h + z - edge.second.z, meanSquareDepth);
    record->setState(s.h, s.un, s.ut, s.h * s.un * s.un * rl, 0.5 * g * meanSquareDepth * rl, s.h * s.un * s.ut * rl);
  }
}

}  // namespace KorvPlane
