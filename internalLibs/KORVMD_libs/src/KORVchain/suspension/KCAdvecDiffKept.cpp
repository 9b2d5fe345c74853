// What the suspended-load and pollutant calculi keep in the chain's restarts (KCAdvecDiffCalc.h).
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/suspension/KCAdvecDiffCalc.h"
#include "KORVchain/suspension/KCSuspCalc.h"
#include "KorvException.h"

namespace KorvChain {

namespace {

// The slope table that the Holly-Preissmann copies of the inner edges share; none under the
// other schemes.
HollyPreiss* hollyPreissmann(Grid& grid) {
  // With two edges or fewer both are boundaries. Otherwise edge 1 is the first inner edge, and its
  // copy stands for all, since the copies share one table.
  return grid.getNumEdges() > 2 ? dynamic_cast<HollyPreiss*>(grid.getEdge(1).advecDiffFlux_.get())
                                : nullptr;
}

// Gives the current slope, the first of the pair; an edge without an entry counts as 0.
double slopeOf(const HollyPreiss* holly, std::size_t edge) {
  if (holly == nullptr) return 0.0;
  const auto entry = holly->getSlopeTable().find(static_cast<int>(edge));
  return entry == holly->getSlopeTable().end() ? 0.0 : entry->second.first;
}

}  // namespace

// Flattens the state into three series: elements, edges and totals. With two grain classes an
// element takes 3 + 2 * 2 = 7 values and an edge 4 + 2 * 2 = 8. takeUpSeries reads by position, so
// any change of order or number here must be made there as well.
Korvella::KeptSeries AdvecDiffCalc::keptSeries() const {
  std::vector<double> elements;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const SuspendedVar& state = grid_.getElement(i).susp_;
    elements.insert(elements.end(), {state.totalC_, state.areaOld_, state.suspendedVolume_});
    elements.insert(elements.end(), state.classC_.begin(), state.classC_.end());
    elements.insert(elements.end(), state.fractions_.begin(), state.fractions_.end());
  }
  const HollyPreiss* holly = hollyPreissmann(grid_);
  std::vector<double> edges;
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    const Edge& edge = grid_.getEdge(e);
    const AdvecDiffEdgeVar& values = edge.advecDiff_;
    edges.insert(edges.end(), values.leftSideC_.begin(), values.leftSideC_.end());
    edges.insert(edges.end(), values.rightSideC_.begin(), values.rightSideC_.end());
    // The slope and the coefficient are written under every scheme, as 0 where there is none, so
    // that the row length does not depend on the scheme.
    edges.insert(edges.end(), {values.newSideSum_, values.currentC_, slopeOf(holly, e),
                               edge.advecDiffFlux_ ? edge.advecDiffFlux_->getDiffusion() : 0.0});
  }
  return {Korvella::indexedRows(elements), Korvella::indexedRows(edges),
          Korvella::indexedRows(keptTotals())};
}

void AdvecDiffCalc::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const std::size_t perElement = 3 + 2 * numClasses_;
  const std::size_t perEdge = 4 + 2 * numClasses_;
  const std::size_t totals = keptTotals().size();
  // All three sizes are compared before any state is overwritten. For 10 elements, 11 edges and 3
  // classes the first two must be 9 * 10 = 90 and 10 * 11 = 110.
  if (series.size() != 3 || series[0].size() != perElement * grid_.getNumElements() ||
      series[1].size() != perEdge * grid_.getNumEdges() || series[2].size() != totals)
    korv::fail("The restart '" + source + "' holds a suspended load that does not fit the " +
               std::to_string(grid_.getNumElements()) + " cross sections and " +
               std::to_string(numClasses_) + " grain classes of its river chain: the run "
               "continued from it is another model.");
  const std::vector<double> elements = Korvella::indexedValues(series[0]);
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    SuspendedVar& state = grid_.getElement(i).susp_;
    const auto* at = elements.data() + i * perElement;
    // Only the current time level is kept. The new level is set equal to it, here and for the
    // class values and fractions below, so both levels agree when the run goes on.
    state.totalC_ = state.totalCNew_ = at[0];
    state.areaOld_ = at[1];
    state.suspendedVolume_ = at[2];
    state.classC_.assign(at + 3, at + 3 + numClasses_);
    state.fractions_.assign(at + 3 + numClasses_, at + perElement);
    state.classCNew_ = state.classC_;
    state.fractionsNew_ = state.fractions_;
  }
  HollyPreiss* holly = hollyPreissmann(grid_);
  const std::vector<double> edges = Korvella::indexedValues(series[1]);
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    Edge& edge = grid_.getEdge(e);
    AdvecDiffEdgeVar& values = edge.advecDiff_;
    const auto* at = edges.data() + e * perEdge;
    values.leftSideC_.assign(at, at + numClasses_);
    values.rightSideC_.assign(at + numClasses_, at + 2 * numClasses_);
    // Skips the two side arrays, so that the four single values are at 0 to 3 whatever the number
    // of classes.
    at += 2 * numClasses_;
    values.newSideSum_ = at[0];
    values.currentC_ = values.predictedC_ = at[1];
    if (holly != nullptr) holly->restoreSlope(static_cast<int>(e), at[2]);
    // Without this an edge set to -1 would compute its coefficient anew from the hydraulics at the
    // restart, and the continued run would drift from an uninterrupted one.
    if (edge.advecDiffFlux_) edge.advecDiffFlux_->setDiffusion(at[3]);
  }
  takeUpTotals(Korvella::indexedValues(series[2]));
}

// The order must match takeUpTotals. The length of this list is also what takeUpSeries checks the
// kept totals against, which makes the three fixed indices there valid.
std::vector<double> SuspCalc::keptTotals() const {
  return {inflowVolume_, outflowVolume_, sourceVolume_};
}

void SuspCalc::takeUpTotals(const std::vector<double>& totals) {
  inflowVolume_ = totals[0];
  outflowVolume_ = totals[1];
  sourceVolume_ = totals[2];
}

}  // namespace KorvChain
