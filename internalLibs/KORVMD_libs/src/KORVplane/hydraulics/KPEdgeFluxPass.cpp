#include "KORVplane/hydraulics/KPEdgeFluxPass.h"

#include "KORVcore/ParallelLoop.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KorvException.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace KorvPlane {

namespace {

// The sides an edge history's record holds, in its order (hL, uL, vL, wseL, hR, uR, vR, wseR).
Reconstruction sidesOf(const MonitoringEdge& record) {
  const double* v = record.reconstruction;
  Reconstruction r;
  r.hL_ = v[0];
  r.uL_ = v[1];
  r.vL_ = v[2];
  r.wseL_ = v[3];
  r.hR_ = v[4];
  r.uR_ = v[5];
  r.vR_ = v[6];
  r.wseR_ = v[7];
  return r;
}

}  // namespace

void runEdgeFluxPass(Grid& grid, const FirstOrder& reconstruction, double hMin, bool turbulence) {
  EdgeArrays& arrays = grid.getEdgeArrays();
  const bool keep = arrays.keepsStates();
  const bool records = arrays.records > 0;
  Korvella::forEachIndex(0, static_cast<int>(grid.getNumEdges()), edgesPerChunk, [&](int i) {
    const std::size_t e = static_cast<std::size_t>(i);
    Flux* flux = arrays.flux[e];
    KORV_ASSERT(flux != nullptr, "KORVplane/hydraulics/KPExpCalc", "The edge " + std::to_string(i) + " has no flux object.");
    const ConsVar& left = grid.getCellState(grid.getLeftCell(e));
    const std::uint32_t rightCell = grid.getRightCell(e);
    const ConsVar* right = rightCell == Grid::noCell ? nullptr : &grid.getCellState(rightCell);
    MonitoringEdge* record = records ? grid.getEdge(e).getMonitoring() : nullptr;
    // Where nobody keeps the sides, a side that this step does not form (the right one of a
    // boundary edge, or both between dry cells) is the one the record holds from the step before.
    Reconstruction rec = keep ? arrays.states[e] : record != nullptr ? sidesOf(*record) : Reconstruction();
    if (left.hOld_ > hMin || right == nullptr || right->hOld_ > hMin) {
      const EdgeGeometry& geometry = arrays.geometry[e];
      reconstruction.reconstruct(rec, geometry.meanBedLevel, left, right, hMin);
      const EdgeSite site{geometry, *arrays.nodes[e][0], *arrays.nodes[e][1], arrays.fluxes[e], record};
      switch (flux->kind()) {
      case FluxKind::hllc:
        RiemSolver::innerFlux(static_cast<const HLLC&>(*flux), site, rec, left.hOld_, right->hOld_, hMin);
        break;
      case FluxKind::hll:
        RiemSolver::innerFlux(static_cast<const HLL&>(*flux), site, rec, left.hOld_, right->hOld_, hMin);
        break;
      case FluxKind::exact:
        RiemSolver::innerFlux(static_cast<const Exact&>(*flux), site, rec, left.hOld_, right->hOld_, hMin);
        break;
      case FluxKind::other:
        flux->computeFluxFrom(grid.getEdge(e), rec, left, right, hMin);
        break;
      }
      if (turbulence) {
        Edge& edge = grid.getEdge(e);
        edge.getDiffusiveFlux()->computeFlux(edge, rec, hMin);
      }
    } else {
      arrays.fluxes[e].setZero();
      if (turbulence) grid.getEdge(e).getDiffusiveFluxValues() = DiffusiveFluxValues();
    }
    if (keep) arrays.states[e] = rec;
    if (record != nullptr) {
      const double values[8] = {rec.hL_, rec.uL_, rec.vL_, rec.wseL_, rec.hR_, rec.uR_, rec.vR_, rec.wseR_};
      std::copy(std::begin(values), std::end(values), record->reconstruction);
    }
  });
}

}  // namespace KorvPlane
