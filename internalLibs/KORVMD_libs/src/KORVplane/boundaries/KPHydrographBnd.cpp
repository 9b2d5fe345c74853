/*
 * Turns a given discharge into edge fluxes along one edge string of a plane grid. Each step first
 * needs prepareStep, which refreshes the level tables, finds a water level for the discharge,
 * marks the slices that take water and hands each edge an inflow or a wall flux. Later depth-only
 * steps reuse those marks and levels to share the discharge anew. The coupled kind keeps this
 * machinery but receives its discharge series from a partner and records cell levels and
 * velocities for the partner to read. It must be configured before values are exchanged.
 */
#include "KORVplane/boundaries/KPHydrographBnd.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcoupling/CouplingSeries.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVroot/FalsePosition.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {
// Compared with a counter that is raised first: counts 1 to 100 leave the slope alone, and the
// call that reaches 101 moves it and restarts at 0.
constexpr int dynamicSlopeInterval = 100;  // steps
// Bounds the loop that raises the top of the section; as a raise is at least 1, the loop can still
// climb 1000 above the highest level.
constexpr int maxTopRaises = 1000;

}  // namespace

HydrographBnd::HydrographBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                             const KORVparse::IRbndr2d& block, bool movableBed, const Korvella::ResistanceCalc* law,
                             SharedSlope* sharedSlope, Korvella::BoundarySerie* discharge)
    : Boundary1D(hMin, riemannSolver, law), slope_(block.slope_),
      precision_(block.precision_ < 0.0 ? block.precision_factor_ * hMin : block.precision_),
      method_(levelMethodOf(block.wse_calc_method_)), maxIterations_(block.number_of_iterations_),
      dynamicSlope_(block.dynamic_slope_ && movableBed), initialSlope_(block.slope_),
      referenceLength_(block.dynamic_slope_xref_), sharedSlope_(sharedSlope) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  checkLevelCalculation(grid, "KPHydrographBnd");
  // Written as a negated comparison so that a NaN slope is refused along with zero and negative
  // ones.
  if (!(slope_ > 0.0))
    korv::fail("The " + describe() + " needs a positive 'slope' for the level of its inflow; it has " +
               KORVtools::toString(slope_) + ".");
  weighting_ = weightingOf(block.weighting_type_);
  maxInterval_ = block.max_interval_;
  if (block.dynamic_slope_ && sharedSlope_ != nullptr) sharedSlope_->slope = slope_;
  if (movableBed) rebuildInterval_ = stepCounter_ = 1;
  buildSlices();
  layoutSlices();
  initSignificantWaterlevels();
  // The reference from which updateDynamicSlope measures bed change, so it is taken before the bed
  // moves; takeUpState replaces it in a continued run.
  initialMeanBed_ = meanBedLevel();
  // Both flux objects exist for each edge, under the edge's index, so prepareStep only switches
  // pointers. The edges hold plain pointers to them, while this boundary owns them.
  for (std::size_t i = 0; i < edges().size(); ++i) {
    inflows_.push_back(std::make_unique<HydrographFlux>(riemannSolver, this));
    walls_.push_back(std::make_unique<WallFlux>(riemannSolver, this));
  }
  setSerie(discharge);
}

std::string HydrographBnd::describe() const { return "the hydrograph boundary on the string '" + edgeStrings_.front()->getName() + "'"; }

// Averages the end nodes of the edges without length weights, so a node shared by two edges counts
// twice: node heights 1, 2 and 6 give (1 + 2 + 2 + 6) / 4 = 2.75. An empty string gives 0.
double HydrographBnd::meanBedLevel() const {
  double sum = 0.0;
  for (const Edge* edge : edges()) sum += edge->getFirstNode().z + edge->getSecondNode().z;
  return edges().empty() ? 0.0 : sum / (2.0 * static_cast<double>(edges().size()));
}

double HydrographBnd::getWseAtEdge(const Edge& edge) const {
  return levelMode_ ? level_ : computeWseAtEdge(edge, method_);
}

// The order matters: the level search in updateState reads the rebuilt tables, and the choice of
// fluxes and the weights read the wetted flags that updateState leaves.
void HydrographBnd::prepareStep() {
  // An empty vector tells setDepthOnlyFluxes that the shares of the last step no longer hold.
  depthOnlyShares_.clear();
  if (rebuildDue()) initSignificantWaterlevels();
  updateState();
  bool inflow = false;
  for (std::size_t i = 0; i < edges().size(); ++i) {
    Edge& edge = *edges()[i];
    const bool wetted = sliceOf(edge).wetted_;
    edge.setFlux(wetted ? static_cast<Flux*>(inflows_[i].get()) : walls_[i].get());
    inflow = inflow || wetted;
  }
  // With walls on all edges no discharge enters, so the loss is reported at each step in which it
  // happens.
  if (!inflow && getSerieValue() > 0.0)
    Korvella::getMessageReporter().report(
        2, "At the hydrograph boundary all edges are set inactive (not wetted), but the inflow is bigger than 0.0. "
           "Either the cells in the boundary cross section are too big or the inflow is too small to ensure that at "
           "least one element is wetted.");
  if (weighting_ == Weighting::conveyance) computeConveyances();
  else computeTotalWettedArea();
}

// Inflow has a negative fluxH_: a discharge of 10 and a share of 0.3 store -3. The shares are
// computed once after prepareStep, but the discharge is read at each call.
void HydrographBnd::setDepthOnlyFluxes() {
  if (depthOnlyShares_.empty()) computeDepthOnlyShares();
  const double q = getSerieValue();
  for (std::size_t i = 0; i < edges().size(); ++i) edges()[i]->getFluxValues().fluxH_ = -q * depthOnlyShares_[i];
}

// Weighs the wetted edges at one common level, then scales the weights to a sum of 1: weights 2
// and 6 become 0.25 and 0.75.
void HydrographBnd::computeDepthOnlyShares() {
  const std::vector<Edge*>& string = edges();
  depthOnlyShares_.assign(string.size(), 0.0);
  double level = 0.0;
  int wetted = 0;
  for (const Edge* edge : string)
    if (sliceOf(*edge).wetted_) {
      level += getWseAtEdge(*edge);
      ++wetted;
    }
  // Leaves a share of 0 for each edge, so the depth-only fluxes become zero.
  if (wetted == 0) return;
  level /= wetted;
  double total = 0.0;
  for (std::size_t i = 0; i < string.size(); ++i) {
    const Edge& edge = *string[i];
    if (!sliceOf(edge).wetted_) continue;
    depthOnlyShares_[i] = weighting_ == Weighting::conveyance ? conveyanceAt(edge, level) : getWettedAreaAtEdge(edge, level);
    total += depthOnlyShares_[i];
  }
  // A mean level that wets none of them: the shares of the hydraulic step's inflow.
  if (!(total > 0.0)) {
    // This must read fluxH_ before setDepthOnlyFluxes overwrites it. The minus turns the inflow's
    // negative flux into a positive weight.
    total = 0.0;
    for (std::size_t i = 0; i < string.size(); ++i) total += depthOnlyShares_[i] = -string[i]->getFluxValues().fluxH_;
  }
  for (double& share : depthOnlyShares_) share = total > 0.0 ? share / total : 0.0;
}

// Saves the initial mean bed too, because a continued run would otherwise measure bed change from
// the bed at its restart.
std::vector<double> HydrographBnd::keptState() const {
  if (!dynamicSlope_) return {};
  return {slope_, static_cast<double>(dynamicSlopeCounter_), initialMeanBed_};
}

// The size is tested before state[1] is read, and the negated range test also refuses a NaN
// counter.
void HydrographBnd::takeUpState(const std::vector<double>& state) {
  if (!dynamicSlope_) return;
  if (state.size() != 3 || !(state[1] >= 0.0 && state[1] <= dynamicSlopeInterval + 1))
    korv::fail("The restart file keeps no dynamic slope of the " + describe() + " (" + std::to_string(state.size()) +
               " values, not the slope, the steps since it followed the bed and the initial mean bed).");
  slope_ = state[0];
  dynamicSlopeCounter_ = static_cast<int>(state[1]);
  initialMeanBed_ = state[2];
  // Published at once, since the next update of the slope may be many steps away.
  if (sharedSlope_ != nullptr) sharedSlope_->slope = slope_;
}

void HydrographBnd::updateDynamicSlope() {
  if (!dynamicSlope_ || ++dynamicSlopeCounter_ <= dynamicSlopeInterval) return;
  dynamicSlopeCounter_ = 0;
  slope_ = initialSlope_ - (initialMeanBed_ - meanBedLevel()) / referenceLength_;
  if (sharedSlope_ != nullptr) sharedSlope_->slope = slope_;
}

// Chooses between levels taken from the cells and the one computed level. Without discharge the
// search is skipped and the Froude number stays 0, so the cells are tried first.
void HydrographBnd::updateState() {
  levelMode_ = false;
  level_ = meanVelocity_ = meanDepth_ = 0.0;
  const double q = getSerieValue();
  double froude = 0.0;
  const double g = Korvella::getSettings().gravity;
  if (q > 0.0) {
    updateDynamicSlope();
    level_ = computeLevelFromDischarge(q, slope_);
    const double area = tables_.computeTotalWettedArea(level_);
    const double width = tables_.computeWettedWidth(level_);
    meanVelocity_ = area > 0.0 ? q / area : 0.0;
    meanDepth_ = width > 0.0 ? area / width : 0.0;
    // Built from section means: a discharge of 20 through an area of 10 and a width of 10 gives
    // velocity 2, depth 1 and, with g = 9.81, a Froude number of about 0.64.
    froude = meanDepth_ > 0.0 ? meanVelocity_ / std::sqrt(g * meanDepth_) : 0.0;
    if (froude > 1.0) {
      // Supercritical inflow into water that stands higher is subcritical after all.
      double sum = 0.0;
      int count = 0;
      for (const Edge* edge : edges())
        if (edge->leftCell()->startState().hOld_ > 3.0 * hMin_) {
          sum += edge->leftCell()->startState().wse_;
          ++count;
        }
      // Zero does not stand for a computed Froude number here; it just sends the step into the
      // cell test below.
      if (count > 0 && sum / count > level_) froude = 0.0;
    }
  }
  // A Froude number of exactly 1 skips this block and goes to the level mode.
  if (froude < 1.0) {
    // Has to come before the loop, which reads the wetted flags it sets.
    wetByCells();
    bool any = false;
    double total = 0.0;
    double sumK = 0.0;
    for (std::size_t i = 0; i < edges().size(); ++i)
      if (sliceOf(*edges()[i]).wetted_) {
        any = true;
        // These are the values the flux objects hold from earlier work; the fluxes of the coming
        // step are not computed yet.
        total += inflows_[i]->froudeConveyance_;
        sumK += inflows_[i]->totalConveyance_;
      }
    if (any) {
      // The quotient is judged like a Froude number: sums of 30 and 40 give 0.75 and keep the cell
      // mode. A zero total keeps it as well, without dividing.
      double ratio = 0.0;
      if (total != 0.0) {
        KORV_ASSERT(sumK != 0.0, "KORVplane/boundaries/KPHydrographBnd", "sumK != 0.0");
        ratio = total / sumK;
      }
      if (ratio < 1.0) return;
    }
  }
  // Reached with a Froude number of at least 1, without a wet cell, or with a ratio of at least 1;
  // it overwrites the flags set by wetByCells.
  wetByLevel();
}

void HydrographBnd::wetByCells() {
  for (Edge* edge : edges()) {
    CrossSectionSlice& slice = sliceOf(*edge);
    const bool wet = edge->leftCell()->isFullyWet() && edge->leftCell()->startState().hOld_ > 3.0 * hMin_;
    slice.activ_ = wet ? 1 : 0;
    slice.wetted_ = wet;
  }
}

// The level must clear both nodes and the cell centre by more than hMin. With nodes at 1.00 and
// 1.20, a centre at 1.10 and hMin 0.01, level 1.205 leaves the edge a wall and 1.22 wets it.
void HydrographBnd::wetByLevel() {
  levelMode_ = true;
  for (Edge* edge : edges()) {
    CrossSectionSlice& slice = sliceOf(*edge);
    const bool wet = level_ > hMin_ + edge->getFirstNode().z && level_ > hMin_ + edge->getSecondNode().z &&
                     level_ > hMin_ + edge->leftCell()->getCenter().z;
    slice.activ_ = wet ? 1 : 0;
    slice.wetted_ = wet;
  }
}

// Searches over the whole section with all slices activated, so the caller has to set the slices'
// flags again afterwards, as updateState does.
double HydrographBnd::computeLevelFromDischarge(double q, double slope) {
  activateAllSlices();
  const int last = static_cast<int>(getSlices().size()) - 1;
  const double root = std::sqrt(std::max(slope, 0.0));
  // Positive while the section carries less than q at level z, which is the sign the raising loop
  // tests.
  const auto residual = [&](double z) { return q - tables_.computeConveyance(0, last, z) * root; };
  std::vector<double>& levels = tables_.getSignificantWaterlevels();
  const double lowest = levels.front();
  // A reference into the tables: a raised top stays there for later searches, whereas the lowest
  // level is only copied.
  double& top = levels.back();
  // A precision of 100 or more skips the raising, and the search then works with the top as it
  // stands.
  if (!(precision_ >= 100.0) && residual(top) > 0.0) {
    // The section up to its top cannot carry q: raise the top until it can.
    const double step = std::max(maxInterval_, 1.0);
    int raises = 0;
    while (residual(top) > 0.0 && raises < maxTopRaises) {
      top += step;
      ++raises;
    }
    if (!topRaised_)
      Korvella::getMessageReporter().report(
          2, "The discharge " + KORVtools::toString(q) + " m3/s exceeds what the section of " + describe() +
                 " carries up to its highest level; its highest level is raised to " + KORVtools::toString(top) +
                 " m.");
    topRaised_ = true;
  }
  const Korvella::FalsePositionResult result =
      Korvella::falsePosition(residual, lowest, top, precision_, maxIterations_);
  if (!result.converged)
    Korvella::getMessageReporter().report(
        2, "Maximum number of iterations '" + KORVtools::toString(maxIterations_) + "' for Q = '" +
               KORVtools::toString(q) + "' exceeded . The iteration of the inflow hydrograph boundary was not "
               "succesfull. Please increase the maximum number of iterations or decrease the precision.");
  return result.root;
}

// Gives the base no series; configureCoupling installs the received one later.
HydrographBndCoupling::HydrographBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                                             const KORVparse::IRbndr2d& block, bool movableBed,
                                             const Korvella::ResistanceCalc* law, SharedSlope* sharedSlope,
                                             Korvella::SeriesList& series)
    : HydrographBnd(hMin, riemannSolver, grid, block, movableBed, law, sharedSlope, nullptr),
      series_(series) {}

void HydrographBndCoupling::configureCoupling(bool twoWay, bool printSeries, int, Korvella::SubDomain*) {
  // Two-way the partner's steps come as it completes them: their volumes are passed on a step
  // late, in full. One-way no inflow comes before the partner's first value.
  Korvella::BoundarySerie* received = nullptr;
  if (twoWay) {
    // The list series_ takes ownership, and the boundary works with the plain pointer it gets
    // back.
    received = series_.add(std::make_unique<Korvella::BoundarySerieVolumes>());
    received->setRolling(!printSeries);
  } else {
    received = Korvella::receivedDischargeSerie(series_, false, printSeries);
    received->addValuesNoCheck(-1.0, Korvella::noReceivedLevel);
  }
  setSerie(received);
  // Series that exist already are kept, so configuring again does not discard offered values.
  for (std::size_t i = 0; i < 3; ++i) {
    if (offered_[i]) continue;
    offered_[i] = std::make_unique<Korvella::BoundarySerie>(true);
    if (i == 0) offered_[i]->addValues(0.0, Korvella::noReceivedLevel);
    else offered_[i]->addValuesNoCheck(-1.0, Korvella::noReceivedLevel);
    offered_[i]->setRolling(true);
  }
}

void HydrographBndCoupling::updateInterface(Korvella::SubDomain* own) {
  if (!offered_[0]) return;
  Korvella::BoundarySerie* const offered[3] = {offered_[0].get(), offered_[1].get(), offered_[2].get()};
  offerInto(offered, *own);
}

// Records the current means into copies, so that saving the state adds no row to the series the
// partner reads.
Korvella::KeptSeries HydrographBndCoupling::keptSeries(Korvella::SubDomain* own) {
  if (!offered_[0] || serie_ == nullptr) return {};
  Korvella::BoundarySerie copies[3] = {*offered_[0], *offered_[1], *offered_[2]};
  Korvella::BoundarySerie* const offered[3] = {&copies[0], &copies[1], &copies[2]};
  offerInto(offered, *own);
  return {Korvella::latestRows(copies[0]), Korvella::latestRows(copies[1]), Korvella::latestRows(copies[2]),
          Korvella::latestRows(*serie_)};
}

// Works only after configureCoupling and with exactly four series, in the order keptSeries returns
// them; otherwise the present series stay as they are.
void HydrographBndCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  if (series.size() != 4 || !offered_[0] || serie_ == nullptr) return;
  for (std::size_t i = 0; i < 3; ++i) offered_[i]->replaceRows(series[i]);
  serie_->replaceRows(series[3]);
}

// Edges count by length: 2 m at level 1.0 and 6 m at level 2.0 give 14 / 8 = 1.75. The wetted
// flags are those left by the last updateState.
void HydrographBndCoupling::offerInto(Korvella::BoundarySerie* const (&offered)[3],
                                      const Korvella::SubDomain& own) const {
  double length = 0.0;
  double sums[3] = {0.0, 0.0, 0.0};
  for (const Edge* edge : edges()) {
    if (!sliceOf(*edge).wetted_) continue;
    const StartState& cell = edge->leftCell()->startState();
    const double l = edge->getLength();
    length += l;
    sums[0] += l * cell.wse_;
    sums[1] += l * cell.uOld_;
    sums[2] += l * cell.vOld_;
  }
  const double t = own.getCurrentRunTime();
  for (std::size_t i = 0; i < 3; ++i) {
    // Without an inflowing edge there is no mean, so the marker value is recorded instead of
    // dividing by zero.
    const double value = length > 0.0 ? sums[i] / length : Korvella::noReceivedLevel;
    if (offered[i]->getSize() == 0) offered[i]->addValues(0.0, value);
    // Both limits are strict: no row is recorded here for time 0 or for the end time itself.
    if (t > 0.0 && t < own.getEndTime()) offered[i]->addValues(t, value);
  }
}

// The level series stands for all three, since offerInto treats them alike.
int HydrographBndCoupling::getNumSerieValues() const {
  return offered_[0] ? static_cast<int>(offered_[0]->getSize()) : 0;
}

void HydrographBndCoupling::printCouplingSerie(const std::string&) {
  if (serie_ != nullptr) serie_->printSerie(getInterfaceName());
}

// Before configuration, or while the series has no rows, the partner gets 1e-32 instead of a
// looked-up value.
double HydrographBndCoupling::offeredValue(std::size_t i, double time) {
  if (!offered_[i] || offered_[i]->getSize() == 0) return 1e-32;
  return offered_[i]->getValue(time, 0.0);
}

void HydrographBndCoupling::setCouplingValue1(double time, double value) {
  KORV_ASSERT(serie_ != nullptr, "KORVplane/boundaries/KPHydrographBnd",
              "The coupled hydrograph '" + getInterfaceName() + "' receives before it was configured.");
  serie_->addValuesNoCheck(time, value);
}

}  // namespace KorvPlane
