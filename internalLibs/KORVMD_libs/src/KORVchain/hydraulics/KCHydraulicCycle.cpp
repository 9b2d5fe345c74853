#include "KORVchain/hydraulics/KCHydraulicCycle.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

bool HydraulicCycle::countPass() {
  const bool hydraulic = passes_ >= cycle_;
  if (hydraulic) passes_ = 0;
  ++passes_;
  return hydraulic;
}

Korvella::KeptSeries HydraulicCycle::keptSeries() const {
  Korvella::KeptSeries kept = keptNumber(passes_);
  std::vector<double> edges;
  for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) {
    const TmpVarEdge& fluxes = grid_.getEdge(k).tmpVar_;
    edges.insert(edges.end(), {fluxes.massFlux_, fluxes.momentumFlux_, fluxes.structureLevel_});
  }
  kept.push_back(Korvella::indexedRows(edges));
  std::vector<double> levels;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    levels.push_back(grid_.getElement(i).tmpVar_.outputWaterLevel_);
  kept.push_back(Korvella::indexedRows(levels));
  for (MultiBoundary* end : ends_)
    for (std::size_t b = 0; b < end->getNumBoundaries(); ++b)
      kept.push_back(Korvella::indexedRows(end->getBoundary(b).getLastFluxState()));
  for (const auto& source : sources_) kept.push_back(Korvella::indexedRows(source->getLastFlowState()));
  return kept;
}

void HydraulicCycle::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const Korvella::KeptSeries first(series.begin(), series.begin() + (series.empty() ? 0 : 1));
  const double passes = takenUpNumber(first, source, "the passes since the last hydraulic step");
  if (!(passes >= 0.0 && passes == std::floor(passes) && passes < 1e9))
    korv::fail("The restart '" + source + "' holds " + KORVtools::toString(passes) +
               " passes since the river chain's last hydraulic step, not a whole number from 0 "
               "up.");
  if (!Korvella::fitsShape(series, keptSeries(), 1))
    korv::fail("The restart '" + source + "' holds the state of a hydraulic step that does not fit the edges, "
               "boundaries and lateral sources of its river chain: the run continued from it is another model.");
  passes_ = static_cast<int>(passes);
  const std::vector<double> edges = Korvella::indexedValues(series[1]);
  for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) {
    TmpVarEdge& fluxes = grid_.getEdge(k).tmpVar_;
    fluxes.massFlux_ = edges[3 * k];
    fluxes.momentumFlux_ = edges[3 * k + 1];
    fluxes.structureLevel_ = edges[3 * k + 2];
  }
  const std::vector<double> levels = Korvella::indexedValues(series[2]);
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    grid_.getElement(i).tmpVar_.outputWaterLevel_ = levels[i];
  std::size_t s = 3;
  for (MultiBoundary* end : ends_)
    for (std::size_t b = 0; b < end->getNumBoundaries(); ++b, ++s)
      end->getBoundary(b).setLastFluxState(Korvella::indexedValues(series[s]));
  for (const auto& lateral : sources_) lateral->setLastFlowState(Korvella::indexedValues(series[s++]));
}

}  // namespace KorvChain
