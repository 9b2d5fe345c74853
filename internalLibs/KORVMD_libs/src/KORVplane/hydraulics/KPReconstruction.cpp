#include "KORVplane/hydraulics/KPReconstruction.h"

#include "KORVplane/grid/KPEdge.h"

#include <cmath>

namespace KorvPlane {

namespace {

// The side of one cell: wet when the cell was wet and its surface stands above the edge.
void side(const Element& cell, double zEdge, double hMin, double& wse, double& h, double& u, double& v) {
  const ConsVar& state = cell.consVar_;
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
  Reconstruction& r = edge.getReconstruction();
  const double zEdge = edge.getMeanBedLevel();
  side(*edge.elemLft_, zEdge, hMin, r.wseL_, r.hL_, r.uL_, r.vL_);
  if (edge.elemRgt_ == nullptr) return;
  side(*edge.elemRgt_, zEdge, hMin, r.wseR_, r.hR_, r.uR_, r.vR_);
  if (dynamicDepth_ && r.hL_ > 0.0 && r.hR_ > 0.0) {
    const double levels = std::fabs(r.wseR_ - r.wseL_);
    const double hOldL = edge.elemLft_->consVar_.hOld_;
    const double hOldR = edge.elemRgt_->consVar_.hOld_;
    if (levels > dynamicDepthPrecision_ && levels > std::fabs(hOldR - hOldL)) {
      r.hL_ = hOldL;
      r.hR_ = hOldR;
    }
  }
}

}  // namespace KorvPlane
