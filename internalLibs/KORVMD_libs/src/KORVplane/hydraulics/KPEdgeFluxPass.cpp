#include "KORVplane/hydraulics/KPEdgeFluxPass.h"

#include "KORVcore/ParallelLoop.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KorvException.h"

#include <cstdint>
#include <string>

namespace KorvPlane {

namespace {

// The flux of edge e from the start-of-step states of its cells, with its record filled where an
// edge history asks for one.
void passEdge(Grid& grid, std::size_t e, const FirstOrder& reconstruction, double hMin, bool turbulence) {
  EdgeArrays& arrays = grid.getEdgeArrays();
  const bool keep = arrays.keepsStates();
  const std::uint32_t rightCell = grid.getRightCell(e);
  Flux* flux = rightCell == Grid::noCell ? grid.getEdge(e).getFlux() : arrays.innerFlux;
  KORV_ASSERT(flux != nullptr, "KORVplane/hydraulics/KPExpCalc", "The edge " + std::to_string(e) + " has no flux object.");
  const StartState& left = grid.getStartState(grid.getLeftCell(e));
  const StartState* right = rightCell == Grid::noCell ? nullptr : &grid.getStartState(rightCell);
  MonitoringEdge* record = arrays.records > 0 ? grid.getEdge(e).getMonitoring() : nullptr;
  // Where nobody keeps the sides, a side that this step does not form (the right one of a
  // boundary edge, or both between dry cells) is the one the record holds from the step before.
  Reconstruction rec = keep ? arrays.states[e] : record != nullptr ? record->sides : Reconstruction();
  if (left.hOld_ > hMin || right == nullptr || right->hOld_ > hMin) {
    const EdgeGeometry& geometry = arrays.geometry[e];
    reconstruction.reconstruct(rec, geometry.meanBedLevel, left, right, hMin);
    const EdgeSite site{geometry, arrays.node(e, 0), arrays.node(e, 1), arrays.fluxes[e], record};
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
  if (record != nullptr) record->sides = rec;
}

}  // namespace

void runEdgeFluxPass(Grid& grid, const FirstOrder& reconstruction, double hMin, bool turbulence) {
  Korvella::forEachIndex(0, static_cast<int>(grid.getNumEdges()), edgesPerChunk, [&](int i) {
    passEdge(grid, static_cast<std::size_t>(i), reconstruction, hMin, turbulence);
  });
}

void recordEdgeStates(Grid& grid, const FirstOrder& reconstruction, double hMin) {
  EdgeArrays& arrays = grid.getEdgeArrays();
  if (arrays.records == 0) return;
  // An open boundary's flux needs the values of its boundary's first step (a discharge, a level):
  // its edge gives what a closed wall there would, as the boundaries' edges hold walls until then.
  WallFlux wall(nullptr, nullptr);
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    Edge& edge = grid.getEdge(e);
    if (edge.getMonitoring() == nullptr) continue;
    const FluxValues fluxes = arrays.fluxes[e];
    if (grid.getRightCell(e) == Grid::noCell && (edge.getFlux() == nullptr || !edge.getFlux()->isWall())) {
      Reconstruction unused;
      wall.computeFlux(edge, unused, hMin);
      arrays.fluxes[e] = fluxes;
      continue;
    }
    const Reconstruction states = arrays.keepsStates() ? arrays.states[e] : Reconstruction();
    passEdge(grid, e, reconstruction, hMin, false);
    arrays.fluxes[e] = fluxes;
    if (arrays.keepsStates()) arrays.states[e] = states;
  }
}

}  // namespace KorvPlane
