// Reconstruction: the left and right states of one edge, formed from its two cells at the
// start of a step and kept with the edge. FirstOrder, one object per region, forms them from the
// cells' own start-of-step values: a side is wet when its cell was wet (depth above h_min) and
// its water surface stands more than h_min above the edge's mean level; its depth is then that
// height, else the side is dry (depth and velocities 0). With the dynamic depths on, the cells'
// own depths replace the heights over the edge where the two water surfaces differ by more than
// the precision and by more than the depths. A boundary edge leaves its right values as they
// are (the boundary fluxes fill a ghost state).
#pragma once

#include "KORVplane/grid/KPCellState.h"

#include <cmath>

namespace KorvPlane {

class Edge;

class FirstOrder {
public:
  FirstOrder() = default;
  FirstOrder(bool dynamicDepth, double dynamicDepthPrecision)
      : dynamicDepth_(dynamicDepth), dynamicDepthPrecision_(dynamicDepthPrecision) {}
  // Writes the sides of an edge of mean bed level zEdge from the states of its cells (the right
  // one none at the mesh boundary).
  void reconstruct(Reconstruction& r, double zEdge, const StartState& left, const StartState* right,
                   double hMin) const {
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
  // The same into the reconstruction the grid keeps for the edge, from its own cells.
  void reconstruct(Edge& edge, double hMin) const;

private:
  // The side of one cell: wet when the cell was wet and its surface stands above the edge.
  static void side(const StartState& state, double zEdge, double hMin, double& wse, double& h, double& u, double& v) {
    wse = state.wse_;
    if (state.hOld_ > hMin && wse - zEdge > hMin) {
      h = wse - zEdge;
      u = state.uOld_;
      v = state.vOld_;
    } else {
      h = u = v = 0.0;
    }
  }

  bool dynamicDepth_ = false;
  double dynamicDepthPrecision_ = 0.005;
};

}  // namespace KorvPlane
