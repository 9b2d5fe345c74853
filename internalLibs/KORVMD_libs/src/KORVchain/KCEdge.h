// Edge: the face between two elements of a river chain (edge 0 and the last edge are the
// boundary edges, with one element each). Its flux object writes the mass and momentum
// fluxes into TmpVarEdge once per hydraulic step; the element update reads them.
#pragma once

#include "KORVchain/KCElement.h"
#include "KORVchain/KCSedimentState.h"
#include "KORVcore/Edge.h"

namespace KorvChain {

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

private:
  double distance() const;
};

}  // namespace KorvChain
