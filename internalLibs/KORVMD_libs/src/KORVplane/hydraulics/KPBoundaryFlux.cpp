#include "KORVplane/hydraulics/KPBoundaryFlux.h"

#include "KORVplane/grid/KPEdge.h"

namespace KorvPlane {

void WallFlux::computeFlux(Edge& edge, double hMin) {
  const ConsVar& cell = edge.elemLft_->consVar_;
  fluxH_ = 0.0;
  if (cell.hOld_ > hMin) {
    const Korvella::Vector2 force = edge.hydrostaticForce(cell.wse_);
    fluxX_ = force.x;
    fluxY_ = force.y;
  } else {
    fluxX_ = fluxY_ = 0.0;
  }
}

}  // namespace KorvPlane
