// The stages of the "mdpm" scheme in the advection-diffusion calculus: its edge fluxes and
// records at set-up, the inflow edges' upper concentrations before the step, the edges' records
// from their parcels and the cells' old level after it.
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPGuinot2.h"
#include "KORVplane/suspension/KPSourceSkGuinot.h"
#include "KORVplane/suspension/KPSuspensionBoundaries.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPAdvecDiffCalc";

}  // namespace

// Inner edges get a new flux here even if they already hold one, while an edge without a right
// cell keeps the flux set on it earlier and becomes a wall only if it has none. Boundary fluxes
// therefore have to be attached before this call. edgeFluxes_ owns the objects and the edges hold
// plain pointers, which stay valid as the list grows because only the unique_ptrs move.
void AdvecDiffCalc::createMdpmFluxes() {
  Korvella::getMessageReporter().report(
      3, "KPAdvecDiffCalc: Initialization of mdpm flux objects for suspended load transport.");
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    Edge& edge = grid_.getEdge(e);
    if (edge.rightCell() != nullptr) {
      edgeFluxes_.push_back(std::make_unique<Guinot2Old>(*this));
      edge.setAdvecDiffFlux(edgeFluxes_.back().get());
    } else if (edge.getAdvecDiffFlux() == nullptr) {
      edgeFluxes_.push_back(std::make_unique<AdvecDiffWall>(*this));
      edge.setAdvecDiffFlux(edgeFluxes_.back().get());
    }
    edge.setSuspensionRecord(std::make_unique<SuspensionGuinot>());
  }
  // A second pass, because initCoben of an inner edge stops the run unless the edge's record
  // exists and is still empty.
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    Edge& edge = grid_.getEdge(e);
    KORV_ASSERT(edge.getAdvecDiffFlux() != nullptr, unit, "grid_->getEdge(ii)->getAdvecDiffFlux() != nullptr");
    edge.getAdvecDiffFlux()->initCoben(edge);
  }
}

void AdvecDiffCalc::prepareMdpmEdges() {
  forEachEdge([](Edge& edge) {
    KORV_ASSERT(edge.getAdvecDiffFlux() != nullptr, unit, "grid_->getEdge(ii)->getAdvecDiffFlux() != nullptr");
    edge.getAdvecDiffFlux()->refreshCoben(edge);
  });
  finish();
}

void AdvecDiffCalc::finishMdpmEdges() {
  // The exchange terms are done with the parcels before the edges delete them.
  Korvella::forEachIndex(0, static_cast<int>(grid_.getNumElements()), cellsPerChunk, [&](int c) {
    // The cast gives null for a cell with no exchange term or one of another kind, and such cells
    // are skipped.
    if (auto* term = dynamic_cast<SourceSkGuinot*>(
            grid_.getElement(static_cast<std::size_t>(c)).getSuspensionValues()->sourceSk_.get()))
      term->clearParcels();
  });
  forEachEdge([](Edge& edge) {
    // Boundary edges are cleared too, before the early return. A parcel number without an entry
    // makes AdvectionEntity::states fall back to Coben.
    edge.getSuspensionRecord()->entityValues_.clear();
    if (edge.getAdvecDiffFlux()->isBoundary()) return;
    auto* flux = dynamic_cast<Guinot2*>(edge.getAdvecDiffFlux());
    KORV_ASSERT(flux != nullptr, unit, "an inner edge of the mdpm scheme holds a Guinot2 flux");
    flux->updateCobenFromEntities(edge);
  });
  finish();
}

void AdvecDiffCalc::saveOldValues() {
  // The old level is what the parcels read as b, so it must not be overwritten while they still
  // need the start of the step.
  Korvella::forEachIndex(0, static_cast<int>(grid_.getNumElements()), cellsPerChunk, [&](int c) {
    grid_.getElement(static_cast<std::size_t>(c)).getSuspendedState()->copyNewToOld(numberOfSuspendedFractions_);
  });
  finish();
}

}  // namespace KorvPlane
