/*
 * Decides pass by pass whether the river chain recomputes its hydraulics, counts the steps taken
 * and forced, and carries this state through a restart. countPass changes the counters and must be
 * called once per pass. keptSeries and takeUpSeries are a pair that rely on position alone: what
 * the one appends, the other reads by the same index, so a change of order or number in one needs
 * the same change in the other, and in the handling of older restarts.
 */
#include "KORVchain/hydraulics/KCHydraulicCycle.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace KorvChain {

bool HydraulicCycle::countPass() {
  bool hydraulic = passes_ >= cycle_;
  if (!hydraulic) {
    // The water is asked only when no step is due by the count, so a scheduled step is not counted
    // as forced. The value reasons, one past the last index of forced_, stands for "no reason".
    const WaterBetweenSteps::Reason untrusted = water_.untrusted();
    hydraulic = untrusted != WaterBetweenSteps::reasons;
    if (hydraulic) forced_[untrusted] += 1.0;
  }
  if (hydraulic) {
    passes_ = 0;
    steps_ += 1.0;
  }
  // The pass of a hydraulic step is counted too, so passes_ leaves that pass at 1, not 0. With
  // cycle_ = 2 the values compared are 0, 1, 2, then 1, 2, which gives steps on passes 3 and 5.
  ++passes_;
  return hydraulic;
}

std::string HydraulicCycle::report(const std::string& region) const {
  double forced = 0.0;
  for (double count : forced_) forced += count;
  const auto count = [](double value) { return KORVtools::toString(value); };
  std::string text = "The region '" + region + "' (MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = " +
                     std::to_string(cycle_ + 1) + ") took " + count(steps_) +
                     (steps_ == 1.0 ? " hydraulic step, " : " hydraulic steps, ") + count(forced) + " of them forced";
  // The reasons are listed only after at least one forced step; otherwise the sentence ends with
  // "0 of them forced".
  if (forced > 0.0)
    text += " (" + count(forced_[WaterBetweenSteps::wettedOrDried]) + " where a cross section wetted or dried, " +
            count(forced_[WaterBetweenSteps::depthChanged]) + " where a depth changed, " +
            count(forced_[WaterBetweenSteps::bedMoved]) + " where the bed moved, " +
            count(forced_[WaterBetweenSteps::structureChanged]) + " where an inner structure's discharge changed)";
  return text + ".";
}

Korvella::KeptSeries HydraulicCycle::keptSeries() const {
  Korvella::KeptSeries kept = keptNumber(passes_);
  std::vector<double> edges;
  for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) {
    const TmpVarEdge& fluxes = grid_.getEdge(k).tmpVar_;
    // Three values per edge in a fixed order; takeUpSeries finds them again at 3 * k, 3 * k + 1
    // and 3 * k + 2, so edge 2 takes the values 6 to 8.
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
  // The count of all steps goes first and the forced ones follow in the order of the reasons, so a
  // new or moved reason changes the meaning of this row in restarts.
  std::vector<double> counts{steps_};
  counts.insert(counts.end(), std::begin(forced_), std::end(forced_));
  kept.push_back(Korvella::indexedRows(counts));
  kept.push_back(Korvella::indexedRows(water_.keptReference()));
  return kept;
}

void HydraulicCycle::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  // Only the first series holds the pass count. An empty input stays empty here, since stepping
  // past its begin would be undefined.
  const Korvella::KeptSeries first(series.begin(), series.begin() + (series.empty() ? 0 : 1));
  const double passes = takenUpNumber(first, source, "the passes since the last hydraulic step");
  // Written as a negated condition so that a NaN fails too; the upper bound keeps the later cast
  // to int in range.
  if (!(passes >= 0.0 && passes == std::floor(passes) && passes < 1e9))
    korv::fail("The restart '" + source + "' holds " + KORVtools::toString(passes) +
               " passes since the river chain's last hydraulic step, not a whole number from 0 "
               "up.");
  // The chain's own current state serves as the pattern for the comparison: its values do not
  // matter, only how many series and rows this grid, its boundaries and its sources produce.
  Korvella::KeptSeries expected = keptSeries();
  // A restart written before the forced steps were counted holds two series less, one written
  // before the water between the hydraulic steps was kept three.
  const std::size_t missing = series.size() < expected.size() ? expected.size() - series.size() : 0;
  const bool older = missing == 3;
  // Exactly two or three missing series mark an older restart, and the pattern is cut to its
  // length. Any other difference leaves the pattern whole for the check below.
  if (missing == 2 || missing == 3) expected.resize(series.size());
  if (!Korvella::fitsShape(series, expected, 1))
    korv::fail("The restart '" + source + "' holds the state of a hydraulic step that does not fit the edges, "
               "boundaries and lateral sources of its river chain: the run continued from it is another model.");
  // The chain is changed only from here on, after the count and the shape have been checked.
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
  // Series 0 to 2 are the pass count, the edges and the levels. s then runs on over boundaries and
  // sources in the order of keptSeries and ends on the water's series.
  std::size_t s = 3;
  for (MultiBoundary* end : ends_)
    for (std::size_t b = 0; b < end->getNumBoundaries(); ++b, ++s)
      end->getBoundary(b).setLastFluxState(Korvella::indexedValues(series[s]));
  for (const auto& lateral : sources_) lateral->setLastFlowState(Korvella::indexedValues(series[s++]));
  if (missing == 0) {
    water_.takeUp(Korvella::indexedValues(series[s]));
    const std::vector<double> counts = Korvella::indexedValues(series[s + 1]);
    steps_ = counts[0];
    std::copy(counts.begin() + 1, counts.end(), std::begin(forced_));
    water_.takeUpReference(Korvella::indexedValues(series[s + 2]));
    return;
  }
  // Two series are missing here: the water between the steps is there, but its reference and the
  // counts are not, so steps_ and forced_ keep their present values.
  if (!older) {
    water_.takeUp(Korvella::indexedValues(series[s]));
    water_.takeReferenceOfState();
    Korvella::getMessageReporter().report(
        2, "The restart '" + source + "' was written before a river chain with hydro_step > 1 took a hydraulic step "
           "where the water between its hydraulic steps could no longer be trusted: the continued run compares with "
           "the state it continues from and counts its hydraulic steps from 0, so it does not follow the run that "
           "wrote the restart bit for bit.");
    return;
  }
  water_.forget();
  Korvella::getMessageReporter().report(
      2, "The restart '" + source + "' was written before a river chain with hydro_step > 1 kept the water of "
         "the passes between its hydraulic steps: until the next hydraulic step the continued run moves its water "
         "on the fluxes of its own state, so it does not follow the run that wrote the restart bit for bit.");
}

}  // namespace KorvChain
