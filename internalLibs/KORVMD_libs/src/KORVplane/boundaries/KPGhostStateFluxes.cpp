/*
 * Fills the right side of an edge's reconstruction, then runs the Riemann solver on it or, where
 * there is no water to move, sets the flux to zero. The free outflow mirrors the left state and
 * afterwards lets its owner adjust the flux. The prescribed level chooses ghost level and depth
 * first, then the velocity, and only then tests both sides for dryness.
 */
#include "KORVplane/boundaries/KPGhostStateFluxes.h"

#include "KORVplane/boundaries/KPZHydrographBnd.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KorvException.h"

namespace KorvPlane {

GhostStateFlux::GhostStateFlux(RiemSolver* riemannSolver, Boundary* owner) : BoundaryFlux(riemannSolver, owner) {
  KORV_ASSERT(riemannSolver != nullptr, "KORVplane/boundaries/KPGhostStateFluxes",
              "A boundary flux with a ghost state needs the sub-domain's Riemann solver.");
}

void ZeroGradientFlux::computeFlux(Edge& edge, Reconstruction& states, double hMin) {
  Reconstruction& rec = states;
  rec.wseR_ = rec.wseL_;
  rec.hR_ = rec.hL_;
  const bool wet = rec.hL_ > hMin;
  rec.uR_ = wet ? rec.uL_ : 0.0;
  rec.vR_ = wet ? rec.vL_ : 0.0;
  if (wet) {
    solve(edge, rec, hMin);
  } else {
    edge.getFluxValues().setZero();
    if (MonitoringEdge* record = edge.getMonitoring()) record->clearState();
  }
  if (owner_ != nullptr) owner_->adjustEdgeFlux(edge, {});
}

ZHydrographFlux::ZHydrographFlux(RiemSolver* riemannSolver, ZHydrographBnd* owner, bool inflowPossible,
                                 bool zeroVelocity)
    : GhostStateFlux(riemannSolver, owner), level_(owner), inflowPossible_(inflowPossible),
      zeroVelocity_(zeroVelocity) {}

void ZHydrographFlux::computeFlux(Edge& edge, Reconstruction& states, double hMin) {
  Reconstruction& rec = states;
  const double target = level_->getSerieValue();
  const double zMean = edge.getMeanBedLevel();
  if (target < zMean) {
    // A target below the edge can only drain: a fully wet left cell faces a dry ghost, and a cell
    // that is not fully wet gets no flux.
    if (!edge.leftCell()->isFullyWet()) return edge.getFluxValues().setZero();
    rec.wseR_ = zMean;
    rec.hR_ = 0.0;
  } else if (target <= rec.wseL_ || inflowPossible_) {
    rec.wseR_ = target;
    // Target 12.5 over a mean bed of 10 gives a ghost depth of 2.5. If the target stands above the
    // left level, this branch needs inflowPossible_.
    rec.hR_ = target - zMean;
  } else {
    rec.wseR_ = rec.wseL_;
    rec.hR_ = rec.hL_;
  }
  if (zeroVelocity_) {
    rec.uR_ = rec.vR_ = 0.0;
  } else if (level_->isCoupled()) {
    rec.uR_ = level_->receivedVelocityX();
    rec.vR_ = level_->receivedVelocityY();
  } else {
    rec.uR_ = rec.uL_;
    rec.vR_ = rec.vL_;
  }
  if (rec.hL_ <= hMin && rec.hR_ <= hMin) {
    if (MonitoringEdge* record = edge.getMonitoring()) record->clearState();
    return edge.getFluxValues().setZero();
  }
  solve(edge, rec, hMin);
}

}  // namespace KorvPlane
