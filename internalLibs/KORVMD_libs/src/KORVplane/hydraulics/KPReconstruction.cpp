#include "KORVplane/hydraulics/KPReconstruction.h"

#include "KORVplane/grid/KPEdge.h"

#include <cmath>

namespace KorvPlane {

namespace {

// The side of one cell: wet when the cell was wet and its surface stands above the edge.
void side(const ConsVar& state, double zEdge, double hMin, double& wse, double& h, double& u, double& v) {
  wse = state.wse_;
  if (state.hOld_ > hMin && wse - zEdge > hMin) {
    h = wse - zEdge;
    u = state.uOld_;
    v = state.vOld_;
  } else {
    h = u = v = 0.0;
  }
}

}  // namespace

void FirstOrder::reconstruct(Edge& edge, double hMin) const {
  reconstruct(edge, edge.elemLft_->consVar_, edge.elemRgt_ == nullptr ? nullptr : &edge.elemRgt_->consVar_, hMin);
}

void FirstOrder::reconstruct(Edge& edge, const ConsVar& left, const ConsVar* right, double hMin) const {
  Reconstruction& r = edge.getReconstruction();
  const double zEdge = edge.getMeanBedLevel();
  side(left, zEdge, hMin, r.wseL_, r.hL_, r.uL_, r.vL_);
  if (right == nullptr) return;
  side(*right, zEdge, hMin, r.wseR_, r.hR_, r.uR_, r.vR_);
  if (dynamicDepth_ && r.hL_ > 0.0 && r.hR_ > 0.0) {
    const double levels = std::fabs(r.wseR_ - r.wseL_);
    const double hOldL = left.hOld_;
    const double hOldR = right->hOld_;
    if (levels > dynamicDepthPrecision_ && levels > std::fabs(hOldR - hOldL)) {
      r.hL_ = hOldL;
      r.hR_ = hOldR;
    }
  }
}

}  // namespace KorvPlane
