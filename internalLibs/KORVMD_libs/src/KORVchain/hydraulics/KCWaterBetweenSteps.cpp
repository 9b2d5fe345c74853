/*
 * Moves a river chain's water on the passes that have no hydraulic step. Around each hydraulic
 * step takeLevelsOfStep, takeFluxesOfStep and takeStateOfStep, called in that order, record the
 * levels, the linearised edge fluxes, and the discharges with their conveyances. move() turns this
 * record and the present water into edge fluxes, limits them to the water there is, updates the
 * areas and last rescales Qnum. untrusted() and largestDepthChange() compare the present state
 * with a second record, the reference. Both records can be written out and taken up again as flat
 * lists, whose order the writing and the reading method must share.
 */
#include "KORVchain/hydraulics/KCWaterBetweenSteps.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCCalculus.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVcore/ParallelLoop.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace KorvChain {

namespace {

// The ratio is taken against the last hydraulic step's conveyance, not the previous pass's, so the
// bound does not compound: a conveyance that has doubled gives 1.25 Qnum_s however many passes
// went by.
constexpr double maxConveyanceRatio = 1.25;

double levelOf(const Element& element) { return element.getCrossSection()->getTables().waterLevel_; }

// K / K_s within what a pass may change before the next one is forced to be a hydraulic step:
// from a shallow step's state one pass must not multiply the discharge, which the step's time
// step could then not carry.
double conveyanceRatio(double ratio) { return std::clamp(ratio, 1.0 / maxConveyanceRatio, maxConveyanceRatio); }

double depthOf(const Element& element) { return levelOf(element) - element.getCrossSection()->getGroundLevel(); }

}  // namespace

// The grid and the source list are held by reference and must outlive this object. The arrays get
// their size here, so the numbers of elements and edges must stay as they are afterwards.
WaterBetweenSteps::WaterBetweenSteps(Grid& grid, double minWaterDepth,
                                     const std::vector<std::unique_ptr<LateralSource>>& sources)
    : grid_(grid), minWaterDepth_(minWaterDepth), sources_(sources), fluxes_(grid.getNumEdges()),
      levelsOfStep_(grid.getNumElements(), 0.0), dischargeOfStep_(grid.getNumElements(), 0.0),
      conveyanceOfStep_(grid.getNumElements(), 0.0), outflowShare_(grid.getNumElements(), 1.0),
      depthOfStep_(grid.getNumElements(), 0.0),
      bedOfStep_(grid.getNumElements(), 0.0), fluxOfStep_(grid.getNumEdges(), 0.0) {}

void WaterBetweenSteps::takeLevelsOfStep() {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) levelsOfStep_[i] = levelOf(grid_.getElement(i));
}

// Edge k has element k - 1 on its left and k on its right; the two outer edges are left out
// because move() takes their fluxes from the calculus.
void WaterBetweenSteps::takeFluxesOfStep() {
  const int n = static_cast<int>(grid_.getNumEdges());
  Korvella::forEachIndex(1, n - 1, elementsPerChunk, [&](int k) {
    const Edge& edge = grid_.getEdge(static_cast<std::size_t>(k));
    LinearMassFlux& flux = fluxes_[static_cast<std::size_t>(k)];
    flux = edge.getFlux()->isBoundary() ? LinearMassFlux{} : hllMassFluxWeights(edge, minWaterDepth_);
    const Element& left = *edge.elemLft_;
    const Element& right = *edge.elemRgt_;
    const bool carries = edge.getFlux()->isBoundary() || flux.left != 0.0 || flux.right != 0.0;
    const std::size_t l = static_cast<std::size_t>(k - 1);
    // Shifts the linear form onto the step's own flux: where the weights alone give 11.5 and the
    // step computed 12, the offset is 0.5. The levels come from levelsOfStep_ because a level in
    // the tables may have been corrected since.
    flux.offset = carries ? edge.tmpVar_.massFlux_ - flux.at(left.consVar_.dischargeNum_, levelsOfStep_[l],
                                                             right.consVar_.dischargeNum_, levelsOfStep_[l + 1])
                          : 0.0;
  });
}

void WaterBetweenSteps::takeStateOfStep() {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    dischargeOfStep_[i] = element.consVar_.dischargeNum_;
    conveyanceOfStep_[i] = element.getCrossSection()->getTables().conveyance_;
  }
  // The reference is taken from the same state as Qnum_s and K_s, so untrusted() finds no change
  // right after a step. Only then does hasStep_ open the way for move().
  takeReferenceOfState();
  hasStep_ = true;
}

// Leaves hasStep_ and the flux record alone, so it can fill in the reference by itself.
void WaterBetweenSteps::takeReferenceOfState() {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    depthOfStep_[i] = depthOf(element);
    bedOfStep_[i] = element.getCrossSection()->getMeanBottomSlicesLevel();
  }
  for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) fluxOfStep_[k] = grid_.getEdge(k).tmpVar_.massFlux_;
}

// The checks run from cheap and decisive to fine: a change between wet and dry ends the search
// before any relative change is formed.
WaterBetweenSteps::Reason WaterBetweenSteps::untrusted() const {
  if (!hasStep_) return reasons;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    const double depth = depthOf(element);
    const double before = depthOfStep_[i];
    const bool wet = depth > minWaterDepth_;
    if (wet != (before > minWaterDepth_)) return wettedOrDried;
    // Elements that were dry and still are do not count; in a film a tiny change would already be
    // a large share of the depth.
    if (!wet) continue;
    // A depth going from 2.00 to 1.97 changes by 0.03, more than 0.01 * 2.00 = 0.02, and ends the
    // trust; 1.99 would not.
    if (std::fabs(depth - before) > depthShare * std::max(depth, before)) return depthChanged;
    const double bed = element.getCrossSection()->getMeanBottomSlicesLevel();
    if (std::fabs(bed - bedOfStep_[i]) > bedShare * before) return bedMoved;
  }
  for (std::size_t k = 1; k + 1 < grid_.getNumEdges(); ++k) {
    const Edge& edge = grid_.getEdge(k);
    if (!edge.getFlux()->isBoundary()) continue;
    const double flux = edge.tmpVar_.massFlux_;
    const double before = fluxOfStep_[k];
    // From 10 to 11.5 the change of 1.5 exceeds 0.1 * 11.5 = 1.15. A structure that passed nothing
    // and still passes nothing compares 0 > 0 and stays trusted.
    if (std::fabs(flux - before) > structureShare * std::max(std::fabs(flux), std::fabs(before)))
      return structureChanged;
  }
  return reasons;
}

// Unlike untrusted() this also counts films below the minimum depth. Depths below zero count as
// zero, two dry states give a share of 0 instead of a division by zero, and on a tie the first
// element wins.
std::pair<std::size_t, double> WaterBetweenSteps::largestDepthChange() const {
  std::pair<std::size_t, double> largest{0, 0.0};
  for (std::size_t i = 0; i < grid_.getNumElements() && hasStep_; ++i) {
    const double depth = std::max(depthOf(grid_.getElement(i)), 0.0);
    const double before = std::max(depthOfStep_[i], 0.0);
    const double deeper = std::max(depth, before);
    const double share = deeper > 0.0 ? std::fabs(depth - before) / deeper : 0.0;
    if (share > largest.second) largest = {i, share};
  }
  return largest;
}

// An element's list may hold other kinds of sources too; membership in the chain's own list is
// what makes the cast to LateralSource valid. move() calls this only while lateral_ is empty, so
// sources attached to an element later are not picked up.
void WaterBetweenSteps::findLateralSources() {
  std::set<const Source*> lateral;
  for (const auto& source : sources_) lateral.insert(source.get());
  lateral_.assign(grid_.getNumElements(), {});
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    for (Source* source : grid_.getElement(i).getSources())
      if (lateral.count(source) != 0) lateral_[i].push_back(static_cast<LateralSource*>(source));
}

void WaterBetweenSteps::limitOutflows(double dt) {
  const int n = static_cast<int>(grid_.getNumElements());
  // An element that would let out more than it holds and receives over the pass lets out just that;
  // its neighbours then receive less, so the next round looks at them again (a boundary element
  // of a stretched step may pass on more than it holds, fed as it drains). Shares within rounding
  // of 1 are left: the area's floor of 0 takes that much.
  for (int round = 0; round <= n; ++round) {
    // Each round works in two separate loops: the first only reads fluxes and writes its element's
    // share, the second only reads shares and writes its edge's flux, so neither depends on the
    // order of the parallel chunks.
    bool limited = false;
    Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
      const Element& element = grid_.getElement(static_cast<std::size_t>(i));
      const double east = element.getEdge(1)->tmpVar_.massFlux_;
      const double west = element.getEdge(0)->tmpVar_.massFlux_;
      const double out = std::max(east, 0.0) + std::max(-west, 0.0);
      const double in = std::max(west, 0.0) + std::max(-east, 0.0);
      // With area 2, length 10, inflow 1 and dt 10 there are 20 + 10 = 30 to give; an outflow of 5
      // would take 50, so the share becomes 30 / 50 = 0.6 and the outflow 3.
      const double water = element.consVar_.area_ * element.length_ + in * dt;
      double& share = outflowShare_[static_cast<std::size_t>(i)];
      share = out * dt > water ? water / (out * dt) : 1.0;
    });
    for (double share : outflowShare_) limited = limited || share < 1.0 - 1e-12;
    if (!limited) return;
    // Edge k lies between the elements k - 1 and k; it takes out of the one its flux leaves.
    Korvella::forEachIndex(0, n + 1, elementsPerChunk, [&](int k) {
      double& flux = grid_.getEdge(static_cast<std::size_t>(k)).tmpVar_.massFlux_;
      // Only the element that gives the water scales a flux, so it is scaled at most once a round.
      // Water entering the chain through an outer edge has no giving element here and stays as it
      // is.
      if (flux > 0.0 && k > 0) flux *= outflowShare_[static_cast<std::size_t>(k - 1)];
      if (flux < 0.0 && k < n) flux *= outflowShare_[static_cast<std::size_t>(k)];
    });
  }
}

// The order matters: the limit needs all edge fluxes, the areas need the limited fluxes, and Qnum
// needs the conveyance of the updated section.
void WaterBetweenSteps::move(HydCalc& calculus, double dt) {
  KORV_ASSERT(hasStep_, "KORVchain/hydraulics/KCWaterBetweenSteps", "hasStep_");
  if (lateral_.empty()) findLateralSources();
  const int edges = static_cast<int>(grid_.getNumEdges());
  Korvella::forEachIndex(1, edges - 1, elementsPerChunk, [&](int k) {
    Edge& edge = grid_.getEdge(static_cast<std::size_t>(k));
    // An inner structure by its law (a wall passes nothing).
    if (edge.getFlux()->isBoundary()) {
      edge.getFlux()->computeFlux(edge, minWaterDepth_, dt);
      return;
    }
    const Element& left = *edge.elemLft_;
    const Element& right = *edge.elemRgt_;
    edge.tmpVar_.massFlux_ = fluxes_[static_cast<std::size_t>(k)].at(
        left.consVar_.dischargeNum_, levelOf(left), right.consVar_.dischargeNum_, levelOf(right));
  });
  calculus.runAfterEdgeFluxes();
  // After the inner edges, as in a hydraulic step: an outflow may take its neighbour's flux.
  calculus.computeBoundaryEdgeFluxes(dt);
  limitOutflows(dt);

  const int n = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
    Element& element = grid_.getElement(static_cast<std::size_t>(i));
    ConsVar& state = element.consVar_;
    const double qWest = element.getEdge(0)->tmpVar_.massFlux_;
    const double qEast = element.getEdge(1)->tmpVar_.massFlux_;
    // An excess of outflow lowers the area: 3 out and 1 in over dt 10 and length 100 take 2 * 10 /
    // 100 = 0.2.
    double area = std::max(state.area_ - (qEast - qWest) * dt / element.length_, 0.0);
    // A source sees the discharge as a hydraulic step hands it on: after the momentum fluxes
    // (the last step's, a structure's of this pass), before friction and slope. What it does to
    // the discharge is left to the hydraulic steps.
    const double west = element.getEdge(0)->tmpVar_.momentumFlux_;
    const double east = element.getEdge(1)->tmpVar_.momentumFlux_;
    // A local value that the sources may change; it is not written back to the element.
    double momentum = state.dischargeNum_ - (east - west) * dt / element.length_;
    for (LateralSource* source : lateral_[static_cast<std::size_t>(i)])
      source->apply(element, dt, momentum, area, minWaterDepth_);
    state.areaNew_ = area;
    state.dischargeNew_ = element.sectionDischarge(qWest, qEast);
    // Qnum passes through the update unchanged and is set in the loop below, once the tables hold
    // the new water.
    state.dischargeNumNew_ = state.dischargeNum_;
  });
  calculus.updateElementStates();

  Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
    const std::size_t at = static_cast<std::size_t>(i);
    Element& element = grid_.getElement(at);
    ConsVar& state = element.consVar_;
    const CrossSection& section = *element.getCrossSection();
    const Tables& tables = section.getTables();
    // Dry and film elements as a hydraulic step leaves them.
    if (tables.flowArea_ == 0.0)
      state.discharge_ = state.dischargeNum_ = 0.0;
    else if (tables.waterLevel_ - section.getGroundLevel() < minWaterDepth_)
      state.dischargeNum_ = 0.0;
    else if (conveyanceOfStep_[at] > 0.0)
      state.dischargeNum_ = dischargeOfStep_[at] * conveyanceRatio(tables.conveyance_ / conveyanceOfStep_[at]);
    // The new values are matched to the current ones, which the loop has just changed.
    state.dischargeNew_ = state.discharge_;
    state.dischargeNumNew_ = state.dischargeNum_;
  });
}

// For 3 elements and 4 edges the list has 1 + 4 * 4 + 2 * 3 = 23 numbers. The levels at the step's
// start are not among them, since only takeFluxesOfStep reads them.
std::vector<double> WaterBetweenSteps::kept() const {
  std::vector<double> kept{hasStep_ ? 1.0 : 0.0};
  for (const LinearMassFlux& flux : fluxes_) kept.insert(kept.end(), {flux.offset, flux.left, flux.right, flux.level});
  for (std::size_t i = 0; i < dischargeOfStep_.size(); ++i)
    kept.insert(kept.end(), {dischargeOfStep_[i], conveyanceOfStep_[i]});
  return kept;
}

std::vector<double> WaterBetweenSteps::keptReference() const {
  std::vector<double> kept;
  for (std::size_t i = 0; i < depthOfStep_.size(); ++i) kept.insert(kept.end(), {depthOfStep_[i], bedOfStep_[i]});
  kept.insert(kept.end(), fluxOfStep_.begin(), fluxOfStep_.end());
  return kept;
}

// Restores the reference only; hasStep_ comes from takeUp(). For 3 elements and 4 edges the list
// has 2 * 3 + 4 = 10 numbers.
void WaterBetweenSteps::takeUpReference(const std::vector<double>& kept) {
  KORV_ASSERT(kept.size() == 2 * depthOfStep_.size() + fluxOfStep_.size(), "KORVchain/hydraulics/KCWaterBetweenSteps",
              "kept.size() == keptReference().size()");
  for (std::size_t i = 0; i < depthOfStep_.size(); ++i) {
    depthOfStep_[i] = kept[2 * i];
    bedOfStep_[i] = kept[2 * i + 1];
  }
  std::copy(kept.begin() + static_cast<std::ptrdiff_t>(2 * depthOfStep_.size()), kept.end(), fluxOfStep_.begin());
}

void WaterBetweenSteps::takeUp(const std::vector<double>& kept) {
  KORV_ASSERT(kept.size() == 1 + 4 * fluxes_.size() + 2 * dischargeOfStep_.size(),
              "KORVchain/hydraulics/KCWaterBetweenSteps", "kept.size() == kept().size()");
  hasStep_ = kept[0] != 0.0;
  std::size_t at = 1;
  for (LinearMassFlux& flux : fluxes_) {
    // The braces fill the members in their declared order, so kept() must write them in that same
    // order.
    flux = {kept[at], kept[at + 1], kept[at + 2], kept[at + 3]};
    at += 4;
  }
  for (std::size_t i = 0; i < dischargeOfStep_.size(); ++i, at += 2) {
    dischargeOfStep_[i] = kept[at];
    conveyanceOfStep_[i] = kept[at + 1];
  }
}

}  // namespace KorvChain
