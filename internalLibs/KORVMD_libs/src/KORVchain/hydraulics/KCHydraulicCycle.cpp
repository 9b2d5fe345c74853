#include "KORVchain/hydraulics/KCHydraulicCycle.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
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
  kept.push_back(Korvella::indexedRows(water_.kept()));
  return kept;
}

void HydraulicCycle::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const Korvella::KeptSeries first(series.begin(), series.begin() + (series.empty() ? 0 : 1));
  const double passes = takenUpNumber(first, source, "the passes since the last hydraulic step");
  if (!(passes >= 0.0 && passes == std::floor(passes) && passes < 1e9))
    korv::fail("The restart '" + source + "' holds " + KORVtools::toString(passes) +
               " passes since the river chain's last hydraulic step, not a whole number from 0 "
               "up.");
  Korvella::KeptSeries expected = keptSeries();
  // A restart written before the water between the hydraulic steps was kept holds one series less.
  const bool older =
      !series.empty() && series.size() + 1 == expected.size() && series.back().size() != expected.back().size();
  if (older) expected.pop_back();
  if (!Korvella::fitsShape(series, expected, 1))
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
  if (!older) {
    water_.takeUp(Korvella::indexedValues(series[s]));
    return;
  }
  water_.forget();
  Korvella::getMessageReporter().report(
      2, "The restart '" + source + "' was written before a river chain with hydro_step > 1 kept the water of "
         "the passes between its hydraulic steps: until the next hydraulic step the continued run moves its water "
         "on the fluxes of its own state, so it does not follow the run that wrote the restart bit for bit.");
}

}  // namespace KorvChain
