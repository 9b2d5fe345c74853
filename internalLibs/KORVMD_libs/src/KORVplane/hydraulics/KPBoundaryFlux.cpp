#include "KORVplane/hydraulics/KPBoundaryFlux.h"

#include "KORVplane/grid/KPEdge.h"

#include <cmath>

namespace KorvPlane {

void WallFlux::computeFlux(Edge& edge, double hMin) {
  const ConsVar& cell = edge.elemLft_->consVar_;
  fluxH_ = 0.0;
  MonitoringEdge* record = edge.getMonitoring();
  if (record != nullptr) record->clearState();
  if (cell.hOld_ > hMin) {
    const Korvella::Vector2 force = edge.hydrostaticForce(cell.wse_);
    fluxX_ = force.x;
    fluxY_ = force.y;
    if (record != nullptr) record->gh2 = std::hypot(force.x, force.y);
  } else {
    fluxX_ = fluxY_ = 0.0;
  }
}

}  // namespace KorvPlane
