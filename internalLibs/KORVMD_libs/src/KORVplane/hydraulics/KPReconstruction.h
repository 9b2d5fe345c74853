// Reconstruction: the left and right states of one edge, formed from its two cells at the
// start of a step and kept with the edge. FirstOrder, one object per region, forms them from the
// cells' own start-of-step values: a side is wet when its cell was wet (depth above h_min) and
// its water surface stands more than h_min above the edge's mean level; its depth is then that
// height, else the side is dry (depth and velocities 0). With the dynamic depths on, the cells'
// own depths replace the heights over the edge where the two water surfaces differ by more than
// the precision and by more than the depths. A boundary edge leaves its right values as they
// are (the boundary fluxes fill a ghost state).
#pragma once

namespace KorvPlane {

class Edge;
struct ConsVar;

struct Reconstruction {
  double uL_ = 0.0, uR_ = 0.0, vL_ = 0.0, vR_ = 0.0;
  double hL_ = 0.0, hR_ = 0.0;
  double wseL_ = 0.0, wseR_ = 0.0;
};

class FirstOrder {
public:
  FirstOrder() = default;
  FirstOrder(bool dynamicDepth, double dynamicDepthPrecision)
      : dynamicDepth_(dynamicDepth), dynamicDepthPrecision_(dynamicDepthPrecision) {}
  // Writes the edge's reconstruction from the states of its cells (the right one none at the
  // mesh boundary).
  void reconstruct(Edge& edge, const ConsVar& left, const ConsVar* right, double hMin) const;
  // The same from the edge's own cells.
  void reconstruct(Edge& edge, double hMin) const;

private:
  bool dynamicDepth_ = false;
  double dynamicDepthPrecision_ = 0.005;
};

}  // namespace KorvPlane
