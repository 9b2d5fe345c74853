/*
 * Lets water out across one string by computing a single discharge per step and sharing it over
 * the wet edges. The constructor checks the input, lays the slices and makes two flux objects per
 * edge; prepareStep then picks one of them for each edge. Its order matters: wet flags and mean
 * level come first, the weights next and the discharge last, because each stage reads what the one
 * before left in the members. The edge loop afterwards reads these results, and adjustEdgeFlux may
 * still reduce an edge's mass flux.
 */
#include "KORVplane/boundaries/KPHQRelationBnd.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/boundaries/KPGhostStateFluxes.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/boundaries/KPLevelTable.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KorvPlane {

HQRelationBnd::HQRelationBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                             const KORVparse::IRbndr2d& block, bool movableBed, const Korvella::ResistanceCalc* law,
                             const SharedSlope* sharedSlope, Korvella::BoundarySerie* table)
    : Boundary1D(hMin, riemannSolver, law), method_(levelMethodOf(block.wse_calc_method_)),
      dynamicSlope_(block.dynamic_slope_), sharedSlope_(sharedSlope) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  checkLevelCalculation(grid, "KPHQRelationBnd");
  weighting_ = weightingOf(block.weighting_type_);
  if (block.conveyance_type_ == "tables") conveyanceType_ = ConveyanceType::tables;
  else if (block.conveyance_type_ == "edge") conveyanceType_ = ConveyanceType::edge;
  else korv::fail("unknown option in conveyance type for hq relation boundary.");
  if (table != nullptr) {
    checkRisingLevels(block.series_, block.file_);
    double lowestBed = std::numeric_limits<double>::infinity();
    for (const Edge* edge : edges()) lowestBed = std::min(lowestBed, edge->getLowestBedLevel());
    checkLevelsAboveTheBed(block.series_, block.file_, block.string_name_, lowestBed);
  }
  if (table == nullptr) {
    slope_ = block.slope_;
    // A slope under -99.9 counts as not given, which includes the member's default of -100. Other
    // negative slopes pass here, but prepareStep clamps them to 0, so they give no outflow.
    if (slope_ < -99.9)
      Korvella::getMessageReporter().report(1, "You have to define either a slope or a hq-boundary file for the "
                                               "hqrelation boundary. Please complete the required input data and "
                                               "start again.");
  }
  setSerie(table);
  if (movableBed) rebuildInterval_ = stepCounter_ = 1;
  buildSlices();
  layoutSlices();
  for (std::size_t i = 0; i < edges().size(); ++i) {
    outflows_.push_back(std::make_unique<HQRelationFlux>(riemannSolver, this));
    // These fluxes get no owner, so a zero-gradient edge skips adjustEdgeFlux and is not throttled
    // by a partner's level.
    if (block.wall_flux_ || table != nullptr) others_.push_back(std::make_unique<WallFlux>(riemannSolver, nullptr));
    else others_.push_back(std::make_unique<ZeroGradientFlux>(riemannSolver, nullptr));
  }
}

void HQRelationBnd::updateWetEdges() {
  wholeStringWet_ = true;
  for (Edge* edge : edges()) {
    const bool wet = edge->leftCell()->isFullyWet();
    CrossSectionSlice& slice = sliceOf(*edge);
    // Both flags follow the left cell, and a partly wet cell counts as dry. The weights and the
    // flux choice in prepareStep rest on them.
    slice.activ_ = wet ? 1 : 0;
    slice.wetted_ = wet;
    wholeStringWet_ = wholeStringWet_ && wet;
  }
  // The level of the section: the mean of its wet edges' levels.
  double sum = 0.0;
  int count = 0;
  for (Edge* edge : edges())
    if (sliceOf(*edge).wetted_) {
      sum += computeWseAtEdge(*edge, method_);
      ++count;
    }
  // Each wet edge counts once whatever its length: levels 2.0, 2.2 and 2.6 give 6.8 / 3 = 2.27.
  // The -1e32 for a dry string does not reach the table or the conveyance, because prepareStep
  // returns before using it.
  meanLevel_ = count > 0 ? sum / count : -1e32;
}

void HQRelationBnd::prepareStep() {
  // Has to come first, so that the areas and conveyances below are taken from slices that are
  // already re-laid.
  rebuildDue();
  updateWetEdges();
  bool anyWetted = false;
  for (std::size_t i = 0; i < edges().size(); ++i) {
    Edge& edge = *edges()[i];
    const bool wetted = sliceOf(edge).wetted_;
    edge.setFlux(wetted ? static_cast<Flux*>(outflows_[i].get()) : others_[i].get());
    anyWetted = anyWetted || wetted;
  }
  // The edge conveyances serve the conveyance weighting and the "edge" conveyance of the
  // normal-flow outflow, also when the edges share the outflow by area.
  if (weighting_ == Weighting::conveyance || conveyanceType_ == ConveyanceType::edge) computeConveyances();
  if (weighting_ == Weighting::area) computeTotalWettedArea();
  outflow_ = 0.0;
  if (!anyWetted) return;
  if (serie_ != nullptr) {
    evaluateSerieAt(meanLevel_);
    outflow_ = getSerieValue();
    if (!wholeStringWet_) outflow_ *= wetShareOfTheSection();
  } else {
    const double slope = dynamicSlope_ && sharedSlope_ != nullptr ? sharedSlope_->slope : slope_;
    // A slope of 0.0004 and a conveyance of 5000 give 0.02 * 5000 = 100. The clamp keeps a
    // negative slope from turning the root into NaN.
    outflow_ = std::sqrt(std::max(slope, 0.0)) * getConveyance();
  }
}

// Reads the flags, the mean level and the edge conveyances of the current step, so it is valid
// only after prepareStep has formed them.
double HQRelationBnd::getConveyance() {
  if (conveyanceType_ == ConveyanceType::edge) return getTotalConveyance();
  if (!wholeStringWet_) return wetPartsConveyance();
  return tables_.computeConveyance(0, static_cast<int>(getSlices().size()) - 1, meanLevel_);
}

double HQRelationBnd::wetPartsConveyance() {
  const std::vector<Edge*>& string = edges();
  const int last = static_cast<int>(string.size()) - 1;
  const auto wet = [&](std::size_t i) { return sliceOf(*string[i]).wetted_; };
  // The tables count the slices that flow: those of one part at a time.
  const auto flow = [&](std::size_t begin, std::size_t end, bool flows) {
    for (std::size_t i = begin; i < end; ++i) sliceOf(*string[i]).flownThrough_ = flows;
  };
  flow(0, string.size(), false);
  double total = 0.0;
  // Walks the runs of wet edges: for wet, wet, dry, wet it handles [0, 2), steps over edge 2 and
  // handles [3, 4). Each run has at least one edge, so the division by its length is never by
  // zero.
  for (std::size_t begin = 0, end = 0; begin < string.size(); begin = end) {
    if (!wet(begin)) {
      end = begin + 1;
      continue;
    }
    double sum = 0.0;
    for (end = begin; end < string.size() && wet(end); ++end) sum += computeWseAtEdge(*string[end], method_);
    flow(begin, end, true);
    // The slice range stays the whole section; the flownThrough_ flags select the run, so they
    // must be cleared again before the next one.
    total += tables_.computeConveyance(0, last, sum / static_cast<double>(end - begin));
    flow(begin, end, false);
  }
  // Leaves every slice flowing again, which later conveyance calls over the whole section rely on.
  flow(0, string.size(), true);
  return total;
}

double HQRelationBnd::wetShareOfTheSection() {
  const double whole = tables_.computeConveyance(0, static_cast<int>(getSlices().size()) - 1, meanLevel_);
  // With 300 for the wet parts and 400 for the whole, the share is 0.75 and a table value of 40
  // becomes 30. The cap is needed because the parts use their own levels and may add up to more
  // than the whole. A zero whole leaves the table value as it is.
  return whole > 0.0 ? std::min(1.0, wetPartsConveyance() / whole) : 1.0;
}

void HQRelationBnd::adjustEdgeFlux(Edge& edge, const std::vector<double>& values) {
  FluxValues& flux = edge.getFluxValues();
  if (receivedLevel_ == nullptr || flux.fluxH_ == 0.0 || !values.empty()) return;
  const double cell = edge.leftCell()->startState().wse_;
  const double c = 0.25 * (cell - edge.getMeanBedLevel());
  if (c <= 0.0) return;
  const double d = receivedLevel_->getNewValue() - cell;
  // Cell level 12 over a mean bed of 8 gives c = 1; a received level of 12.25 then leaves 0.75 of
  // the mass flux, and 13 or more stops it. The momentum components stay untouched.
  if (d >= c) flux.fluxH_ = 0.0;
  else if (d > 0.0) flux.fluxH_ *= 1.0 - d / c;
}

}  // namespace KorvPlane
