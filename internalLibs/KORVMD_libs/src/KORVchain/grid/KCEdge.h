// Edge: the face between two elements of a river chain (edge 0 and the last edge are the
// boundary edges, with one element each). Its flux object writes the mass and momentum
// fluxes into TmpVarEdge once per hydraulic step; the element update reads them.
#pragma once

#include "KORVchain/grid/KCElement.h"
#include "KORVchain/sediment/KCSedimentState.h"
#include "KORVcore/Edge.h"

#include <memory>

namespace KorvChain {

class AdvectionDiffusionFlux;
class Flux;

struct TmpVarEdge {
  virtual ~TmpVarEdge() = default;
  double massFlux_ = 0.0;        // [m3/s]
  double momentumFlux_ = 0.0;    // [m4/s2]
  double structureLevel_ = 0.0;  // the level at a weir [m]
};

class Edge : public Korvella::Edge<Element, Flux, TmpVarEdge> {
public:
  // (mean bottom level right - left) / (lCoord right - lCoord left).
  double getBedSlope() const;
  // The bed slope against the flow direction of Q_left + Q_right, its magnitude limited.
  double getLimitedBedSlope(double maximumSlope) const;

  EdgeSediment sediment_;
  // Suspended load or pollutant: the edge's scheme or boundary (shared with the input that
  // made a boundary) and the values its sweep leaves for the element update.
  std::shared_ptr<AdvectionDiffusionFlux> advecDiffFlux_;
  AdvecDiffEdgeVar advecDiff_;

private:
  double distance() const;
};

}  // namespace KorvChain
