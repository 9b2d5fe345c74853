/*
 * Carries the river chain from one explicit hydraulic step to the next by balancing each element's
 * area and momentum against the fluxes stored on its two edges. Edge fluxes are computed first and
 * left in the edges' tmpVar_, where the element update reads them. The update writes its results
 * to the New values of consVar_, and a separate call to updateElementStates afterwards takes them
 * over. Between the two calls nonFinite_ tells whether an element broke down. The implicit variant
 * only evaluates sources.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCCalculus.h"
#include "KORVchain/hydraulics/KCSource.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <cmath>
#include <initializer_list>
#include <mutex>
#include <utility>

namespace KorvChain {

HydCalc::HydCalc(Grid& grid, double minWaterDepth, std::unique_ptr<TimeStep> timeStep)
    : Calculus(grid, minWaterDepth), timeStep_(std::move(timeStep)) {}

void HydCalc::computeEdgeFluxes(TimeStep& timeStep) {
  const double dt = timeStep.getTimeStep();
  computeInnerEdgeFluxes(dt);
  computeBoundaryEdgeFluxes(dt);
}

void HydCalc::computeInnerEdgeFluxes(double dt) {
  const int n = static_cast<int>(grid_.getNumEdges());
  // The first and last edge are left out because they carry boundary fluxes: with 5 edges this
  // loop covers 1, 2 and 3.
  Korvella::forEachIndex(1, n - 1, elementsPerChunk, [&](int i) {
    Edge& edge = grid_.getEdge(static_cast<std::size_t>(i));
    if (edge.getFlux() == nullptr)
      Korvella::getMessageReporter().report(3, "KORVCHAIN: there is no flux!");
    else
      edge.getFlux()->computeFlux(edge, minWaterDepth_, dt);
  });
  runAfterEdgeFluxes();
}

void HydCalc::runAfterEdgeFluxes() {
  for (const auto& action : afterEdgeFluxes_) action();
}

void HydCalc::computeBoundaryEdgeFluxes(double dt) {
  Edge& first = grid_.getFirstEdge();
  first.getFlux()->computeFlux(first, minWaterDepth_, dt);
  Edge& last = grid_.getLastEdge();
  last.getFlux()->computeFlux(last, minWaterDepth_, dt);
}

void HydCalc::addAfterEdgeFluxes(std::function<void()> action) {
  afterEdgeFluxes_.push_back(std::move(action));
}

// Runs after updateElements; an element whose update failed has its old values stored as the new
// ones, so it simply keeps its state here.
void HydCalc::updateElementStates() {
  const int n = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
    grid_.getElement(static_cast<std::size_t>(i)).updateHydraulicState();
  });
}

ExpCalc::ExpCalc(Grid& grid, double minWaterDepth, bool stretchBoundaryElements,
                 const KORVparse::IRcalc1d& input)
    : HydCalc(grid, minWaterDepth,
              std::make_unique<TimeStepExpl>(grid, minWaterDepth, stretchBoundaryElements, input)) {}

void ExpCalc::step(TimeStep& timeStep) {
  KORV_ASSERT(&timeStep == &getTimeStep(), "KORVchain/hydraulics/KCExpCalc",
              "timeStep == getTimeStep()");
  // The fluxes must be complete before any element is updated, and both calls read the same dt
  // because the control computes its next step only after this one.
  computeEdgeFluxes(timeStep);
  updateElements(timeStep.getTimeStep());
}

namespace {

// The first of an element's new values that is not a finite number, or null: its name.
const char* firstNonFinite(std::initializer_list<std::pair<const char*, double>> values, double& value) {
  for (const auto& [quantity, v] : values) {
    if (std::isfinite(v)) continue;
    value = v;
    return quantity;
  }
  return nullptr;
}

}  // namespace

void ExpCalc::updateElements(double dt) {
  const int n = static_cast<int>(grid_.getNumElements());
  NonFiniteState found;
  std::mutex foundLock;
  Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
    Element& element = grid_.getElement(static_cast<std::size_t>(i));
    CrossSection& section = *element.getCrossSection();
    const TmpVarEdge& west = element.getEdge(0)->tmpVar_;
    const TmpVarEdge& east = element.getEdge(1)->tmpVar_;
    const double qWest = west.massFlux_;
    const double qEast = east.massFlux_;
    // A value that is no longer a number leaves the element's state as it was; the sub-domain
    // stops the run at this step, naming the first such element.
    const auto broken = [&](std::initializer_list<std::pair<const char*, double>> values) {
      double value = 0.0;
      const char* quantity = firstNonFinite(values, value);
      if (quantity == nullptr) return false;
      {
        const std::lock_guard<std::mutex> lock(foundLock);
        // Threads reach broken elements in no fixed order, so the lowest address wins; this gives
        // the first in chain order as long as the grid stores its elements contiguously in that
        // order.
        if (found.element == nullptr || &element < found.element) found = {&element, quantity, value};
      }
      element.consVar_.areaNew_ = element.consVar_.area_;
      element.consVar_.dischargeNew_ = element.consVar_.discharge_;
      element.consVar_.dischargeNumNew_ = element.consVar_.dischargeNum_;
      return true;
    };
    // Net inflow raises the area: with 10 m2, 5 m3/s in, 3 m3/s out, dt = 2 s and a length of 100
    // m, newA = 10 + 2 * 2 / 100 = 10.04 m2.
    double newA = element.consVar_.area_ - (qEast - qWest) * dt / element.length_;
    const double momentum = element.consVar_.dischargeNum_ -
                            (east.momentumFlux_ - west.momentumFlux_) * dt / element.length_;
    // Checked before the clamp and the table lookup, since a NaN passes the test newA < 0. The
    // edge discharges come first in the list because a bad one also spoils newA, and the message
    // should name the cause.
    if (broken({{"discharge across its upstream edge", qWest},
                {"discharge across its downstream edge", qEast},
                {"wetted area", newA},
                {"discharge", momentum}}))
      return;
    if (newA < 0.0) newA = 0.0;
    const double zNew = section.getTables().getZFromArea(newA);
    // A dry element hands the sources zero momentum, whatever the balance gave.
    double newQnum = newA > 0.0 ? momentum : 0.0;
    for (Source* source : element.getSources())
      source->apply(element, dt, newQnum, newA, minWaterDepth_);
    if (broken({{"wetted area with its sources", newA}, {"discharge with its sources", newQnum}})) return;
    double newQ = element.sectionDischarge(qWest, qEast);
    // Without flow area both discharges vanish, while the film case below clears only newQnum and
    // keeps newQ, the discharge derived from the edge fluxes.
    if (section.getTables().getFlowArea(zNew) == 0.0) newQnum = newQ = 0.0;
    // A film thinner than the minimum depth keeps no momentum: the time step does not limit
    // its velocity, which would otherwise blow up at the front of a flood over a dry bed.
    else if (zNew - section.getGroundLevel() < minWaterDepth_) newQnum = 0.0;
    element.consVar_.areaNew_ = newA;
    element.consVar_.dischargeNew_ = newQ;
    element.consVar_.dischargeNumNew_ = newQnum;
  });
  // Assigned after the loop on every update, so a sound step resets it to a null element.
  nonFinite_ = found;
}

ImpCalc::ImpCalc(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input)
    : HydCalc(grid, minWaterDepth, std::make_unique<TimeStepImpl>(grid, minWaterDepth, input)),
      log_(Korvella::resolvePath("implicit_log", "")) {}

void ImpCalc::evaluateSources(double dt, Element& element) {
  // The sources work on local copies, so the element's area_ and dischargeNum_ are not overwritten
  // with their results.
  double area = element.consVar_.area_;
  double q = element.consVar_.dischargeNum_;
  for (Source* source : element.getSources()) source->apply(element, dt, q, area, minWaterDepth_);
}

}  // namespace KorvChain
