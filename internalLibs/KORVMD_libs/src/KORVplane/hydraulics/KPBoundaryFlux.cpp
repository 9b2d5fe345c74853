#include "KORVplane/hydraulics/KPBoundaryFlux.h"

#include "KORVplane/grid/KPEdge.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

void WallFlux::computeFlux(Edge& edge, double hMin) {
  const ConsVar& cell = edge.elemLft_->consVar_;
  FluxValues& flux = edge.getFluxValues();
  flux.fluxH_ = 0.0;
  MonitoringEdge* record = edge.getMonitoring();
  // The history of a wall: the depth beside it and the velocity along it; nothing crosses it.
  if (record != nullptr) record->setState(std::max(0.0, cell.hOld_), 0.0, 0.0, 0.0, 0.0, 0.0);
  if (cell.hOld_ > hMin) {
    const Korvella::Vector2 force = edge.hydrostaticForce(cell.wse_);
    flux.fluxX_ = force.x;
    flux.fluxY_ = force.y;
    if (record != nullptr) {
      record->gh2 = std::hypot(force.x, force.y);
      record->vTang = cell.vOld_ * edge.getNormal().x - cell.uOld_ * edge.getNormal().y;
    }
  } else {
    flux.fluxX_ = flux.fluxY_ = 0.0;
  }
}

}  // namespace KorvPlane
