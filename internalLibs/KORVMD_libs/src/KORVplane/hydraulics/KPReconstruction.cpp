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

void FirstOrder::reconstruct(const Edge& edge, double hMin) {
  const double zEdge = edge.getMeanBedLevel();
  side(*edge.elemLft_, zEdge, hMin, wseL_, hL_, uL_, vL_);
  if (edge.elemRgt_ == nullptr) return;
  side(*edge.elemRgt_, zEdge, hMin, wseR_, hR_, uR_, vR_);
  if (dynamicDepth_ && hL_ > 0.0 && hR_ > 0.0) {
    const double levels = std::fabs(wseR_ - wseL_);
    const double hOldL = edge.elemLft_->consVar_.hOld_;
    const double hOldR = edge.elemRgt_->consVar_.hOld_;
    if (levels > dynamicDepthPrecision_ && levels > std::fabs(hOldR - hOldL)) {
      hL_ = hOldL;
      hR_ = hOldR;
    }
  }
}

}  // namespace KorvPlane
