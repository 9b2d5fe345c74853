/*
 * Prepares the cells' start values for the explicit step and offers cheaper steps that move only
 * water, with mass fluxes that follow the depths. prepareDepthOnlySteps turns the edge fluxes of
 * the hydraulic step into such formulas; updateDepths evaluates them at the present states, has
 * limitOutflows cap what the cells give away, and then books the fluxes in the cells.
 * depthOnlyStepLimit and depthOnlySpan measure how long these steps can be. Edges and cells are
 * worked in separate parallel loops, so no cell changes while an edge flux is computed from it.
 * Failures of guarded loops wait in failure_ for rethrowFailure.
 */
#include "KORVplane/hydraulics/KPExpCalc.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPEdgeFluxPass.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/sediment/KPGrainSizes.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

namespace KorvPlane {

// The fresh holder is in place before the old one rethrows, because a throw leaves the function at
// once and the next guarded loop needs a holder without the old failure.
void ExpCalc::rethrowFailure() {
  std::unique_ptr<Korvella::RegionFailure> kept = std::move(failure_);
  failure_ = std::make_unique<Korvella::RegionFailure>();
  kept->rethrow();
}

void ExpCalc::computeEdgeFluxes() {
  failure_->guard([&] { runEdgeFluxPass(*grid_, reconstruction_, hMin_, turbulence_); });
}

void ExpCalc::recordEdgeStates() { KorvPlane::recordEdgeStates(*grid_, reconstruction_, hMin_); }

void ExpCalc::updateDerivedValues(double) { deriveValues(frictionFromGrain_, false); }

void ExpCalc::takeUpDerivedValues() { deriveValues(false, true); }

// With fromStartStates the depth and velocities of the start values stay and only the water
// surface is renewed from the bed; otherwise the present state becomes the start state. For
// example, hOld_ = 1.5 over a bed now at 10.2 gives a surface of 11.7, whatever s.h_ holds.
void ExpCalc::deriveValues(bool grainRoughness, bool fromStartStates) {
  const int count = static_cast<int>(grid_->getNumElements());
  const double sqrtG = Korvella::getSettings().sqrtGravity;
  CellValues& values = grid_->getCellValues();
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      ConsVar& s = grid_->getCellState(c);
      s.zCenter_ = values.centreElevation[c];
      const StartState& start = values.start[c];
      const double h = fromStartStates ? start.hOld_ : s.h_;
      values.start[c] = fromStartStates ? StartState{h, start.uOld_, start.vOld_, h + s.zCenter_}
                                        : StartState{h, s.u_, s.v_, h + s.zCenter_};
      if (grainRoughness) takeGrainRoughness(grid_->getElement(c));
      // The depth is raised to hMin_ here, so that a dry or negative depth does not enter the
      // friction law.
      values.frictionCoefficient[c] =
          values.frictionLawOf(c)->getChezyFactor(values.roughness[c], std::max(h, hMin_), 1.0, sqrtG);
    });
  });
  if (!turbulence_) return;
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int i) {
      Element& cell = grid_->getElement(static_cast<std::size_t>(i));
      cell.getUDerivative()->compute();
      cell.getVDerivative()->compute();
      if (dynamicEddyViscosity_) cell.computeEddyViscosity(eddyViscosityFactor_);
    });
  });
}

namespace {

// Whether the water moves across an edge of the cell in a depth-only step: not where one of its
// two cells would not take the flux (a dry cell above the other). The hydraulic step leaves such
// a flux out for that cell alone, once; the depth-only steps, whose water the next hydraulic
// step goes on from, would gain or lose it in every step.
bool movesAcross(const Grid& grid, const StartState& cell, const Incidence& entry, double hMin) {
  // Both directions are asked, so the two cells of an edge get the same answer and what one loses
  // the other gains. Without a neighbour the cell's own test decides.
  const StartState* neighbour = grid.neighbourState(entry);
  return takesFluxAcross(cell, neighbour, hMin) && (neighbour == nullptr || takesFluxAcross(*neighbour, &cell, hMin));
}

// What the mass fluxes (flux of an edge by its index) bring into the cell over the edges its
// water moves across [m3/s].
template <typename Flux>
double netInflow(const Grid& grid, std::size_t c, double hMin, const Flux& flux) {
  const StartState& start = grid.getStartState(c);
  double sum = 0.0;
  // A positive edge flux leaves the left cell, and sign() turns it into the view of this cell: a
  // flux of 3 m3/s counts as -3 for the left cell and +3 for the right one.
  for (const Incidence* entry = grid.incidenceBegin(c); entry != grid.incidenceEnd(c); ++entry)
    if (movesAcross(grid, start, *entry, hMin)) sum += entry->sign() * flux(entry->edge);
  return sum;
}

}  // namespace

// Reads the edge fluxes and start states of the hydraulic step, so both must be up to date when it
// is called. Filling depthOnlyFluxes_ also switches updateDepths and depthOnlySpan from the
// unchanged hydraulic fluxes to fluxes that follow the depths.
void ExpCalc::prepareDepthOnlySteps() {
  const int count = static_cast<int>(grid_->getNumEdges());
  depthOnlyFluxes_.resize(static_cast<std::size_t>(count));
  const double g = Korvella::getSettings().gravity;
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, edgesPerChunk, [&](int i) {
      const std::size_t e = static_cast<std::size_t>(i);
      const double flux = grid_->getEdgeFlux(e).fluxH_;
      const EdgeGeometry& edge = grid_->getEdgeGeometry(e);
      const StartState& left = grid_->getStartState(grid_->getLeftCell(e));
      const std::uint32_t rightCell = grid_->getRightCell(e);
      DepthOnlyFlux& prepared = depthOnlyFluxes_[e];
      if (rightCell != Grid::noCell) {
        const StartState& right = grid_->getStartState(rightCell);
        const auto side = [&](const StartState& s) {
          return DepthOnlySide{s.hOld_, s.uOld_ * edge.normal.x + s.vOld_ * edge.normal.y};
        };
        // An edge with a side at or below hMin_ passes no water in the depth-only steps, whatever
        // flux the hydraulic step had there.
        prepared = left.hOld_ > hMin_ && right.hOld_ > hMin_
                       ? linearisedMassFlux(flux, edge.length, side(left), side(right), g)
                       : keptFlux(0.0);
      } else {
        const DepthOnlyRule rule = grid_->getEdge(e).getFlux()->depthOnlyRule();
        // updateDepths does not overwrite a flux set by the boundary. Of the others, only a real
        // outflow from a wet cell follows the depth; an inflow, or an outflow from a cell at or
        // below hMin_, keeps its value.
        if (rule == DepthOnlyRule::setByBoundary) prepared = setByBoundary(flux);
        else if (rule == DepthOnlyRule::outflowFollowsDepth && flux > 0.0 && left.hOld_ > hMin_)
          prepared = outflowFollowingDepth(flux, left.hOld_);
        else prepared = keptFlux(flux);
      }
    });
  });
}

// Returns the smallest ratio of cell area to outflow growth. Over that time the extra outflow
// caused by a small rise in depth carries off just that rise; a longer step would overshoot. A
// cell of 50 m2 with a rate of 5 m2/s gives 10 s. The result is infinite when no wet cell has a
// positive rate. prepareDepthOnlySteps must have run before, as its formulas are indexed here.
double ExpCalc::depthOnlyStepLimit() const {
  const int count = static_cast<int>(grid_->getNumElements());
  const CellValues& values = grid_->getCellValues();
  // Each chunk lowers only its own entry, so the parallel loop needs no lock; the entries are
  // merged afterwards.
  std::vector<double> chunks(static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)),
                             std::numeric_limits<double>::infinity());
  failure_->guard([&] {
    Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int first, int end) {
      double& limit = chunks[static_cast<std::size_t>(chunk)];
      for (int i = first; i < end; ++i) {
        const std::size_t c = static_cast<std::size_t>(i);
        const ConsVar& s = grid_->getCellState(c);
        if (!(s.h_ > hMin_)) continue;
        double rate = 0.0;  // how fast the cell's outflow grows with its depth [m2/s]
        for (const Incidence* entry = grid_->incidenceBegin(c); entry != grid_->incidenceEnd(c); ++entry) {
          const DepthOnlyFlux& flux = depthOnlyFluxes_[entry->edge];
          const Korvella::Vector2& n = grid_->getEdgeGeometry(entry->edge).normal;
          const double un = s.u_ * n.x + s.v_ * n.y;
          // The normal points out of the left cell, hence the opposite sign of un for the right
          // one. An edge whose flux would bring more water in as the depth grows counts as zero
          // and does not offset the others.
          rate += std::max(0.0, entry->leftCell != 0 ? flux.left * un + flux.diffusion : flux.diffusion - flux.right * un);
        }
        if (rate > 0.0) limit = std::min(limit, values.area[c] / rate);
      }
    });
  });
  double limit = std::numeric_limits<double>::infinity();
  for (const double chunk : chunks) limit = std::min(limit, chunk);
  return limit;
}

// Evaluates the prepared formula at the cells' present states, not their start states, so the
// result changes from one depth-only step to the next. A negative depth carries no discharge, and
// a boundary edge passes zeros for the side that has no cell.
double ExpCalc::depthOnlyMassFlux(std::size_t e) const {
  const EdgeGeometry& edge = grid_->getEdgeGeometry(e);
  const auto discharge = [&](const ConsVar& s) { return std::max(0.0, s.h_) * (s.u_ * edge.normal.x + s.v_ * edge.normal.y); };
  const ConsVar& left = grid_->getCellState(grid_->getLeftCell(e));
  const std::uint32_t rightCell = grid_->getRightCell(e);
  if (rightCell == Grid::noCell) return depthOnlyFluxes_[e].at(left.h_, discharge(left), 0.0, 0.0);
  const ConsVar& right = grid_->getCellState(rightCell);
  return depthOnlyFluxes_[e].at(left.h_, discharge(left), right.h_, discharge(right));
}

// Scales each outflow by the share its giving cell can afford. Only outflows are weighed against
// the water held, never the inflows of the same step, so the bound still holds when neighbours'
// fluxes are cut as well. On false, the fluxes and scaledEdges_ are left untouched, so the marks
// describe this step only after true.
bool ExpCalc::limitOutflows(double dt, OutflowStep step, bool momentum) {
  const CellValues& values = grid_->getCellValues();
  EdgeArrays& edges = grid_->getEdgeArrays();
  const int cells = static_cast<int>(grid_->getNumElements());
  outflowShares_.resize(static_cast<std::size_t>(cells));
  std::atomic<bool> anyLimited{false};
  Korvella::forEachIndex(0, cells, cellsPerChunk, [&](int i) {
    const std::size_t c = static_cast<std::size_t>(i);
    const StartState& start = grid_->getStartState(c);
    double outflow = 0.0;
    for (const Incidence* entry = grid_->incidenceBegin(c); entry != grid_->incidenceEnd(c); ++entry) {
      // The outflows counted must be those the following cell update books: the hydraulic step
      // asks this cell alone, the depth-only step asks both cells of the edge.
      const bool books = step == OutflowStep::hydraulic ? takesFluxAcross(start, grid_->neighbourState(*entry), hMin_)
                                                        : movesAcross(*grid_, start, *entry, hMin_);
      const double flux = entry->sign() * edges.fluxes[entry->edge].fluxH_;
      if (books && flux < 0.0) outflow -= flux;
    }
    // The start values stay fixed over the depth-only steps, so these have to look at the water
    // the cell holds now.
    const double depth = step == OutflowStep::hydraulic ? start.hOld_ : grid_->getCellState(c).h_;
    const double allowed = (1.0 - outflowMargin) * std::max(0.0, depth) * values.area[c];
    const bool limited = dt * outflow > allowed;
    // Leaving the margin aside, a cell of 10 m2 with 0.2 m holds 2 m3; an outflow of 8 m3/s over
    // 0.5 s would take 4 m3, so its share is 0.5. Without outflow the cell is never limited, which
    // also rules out a division by zero.
    outflowShares_[c] = limited ? allowed / (dt * outflow) : 1.0;
    if (limited) anyLimited.store(true, std::memory_order_relaxed);
  });
  if (!anyLimited.load()) return false;
  const auto scale = [momentum](FluxValues& flux, double share) {
    flux.fluxH_ *= share;
    if (!momentum) return;
    flux.fluxX_ *= share;
    flux.fluxY_ *= share;
  };
  scaledEdges_.resize(grid_->getNumEdges());
  Korvella::forEachIndex(0, static_cast<int>(grid_->getNumEdges()), edgesPerChunk, [&](int i) {
    const std::size_t e = static_cast<std::size_t>(i);
    std::uint32_t across = grid_->getRightCell(e);
    Edge* partner = nullptr;
    if (across == Grid::noCell) {
      // The pair's active edge scales (and marks) both of its edges.
      const Flux* flux = grid_->getEdge(e).getFlux();
      if (flux != nullptr && flux->writtenByPair()) return;
      partner = flux != nullptr ? flux->pairedEdge() : nullptr;
      // For a paired edge the cell across is the left cell of the partner edge, so water flowing
      // in through the pair is scaled by the share of the cell it really comes from.
      if (partner != nullptr) across = grid_->getLeftCell(static_cast<std::size_t>(partner->getIndex()));
    }
    FluxValues& flux = edges.fluxes[e];
    // A zero flux, or an inflow over a boundary without a partner, has no giving cell and keeps
    // its full value.
    const std::uint32_t giving = flux.fluxH_ > 0.0 ? grid_->getLeftCell(e) : flux.fluxH_ < 0.0 ? across : Grid::noCell;
    const double share = giving == Grid::noCell ? 1.0 : outflowShares_[giving];
    const std::uint8_t scaled = share < 1.0 ? 1 : 0;
    scaledEdges_[e] = scaled;
    if (partner != nullptr) scaledEdges_[static_cast<std::size_t>(partner->getIndex())] = scaled;
    if (!scaled) return;
    scale(flux, share);
    if (partner != nullptr) scale(partner->getFluxValues(), share);
  });
  return true;
}

// Without prepared formulas the cells simply take the last hydraulic fluxes again, with no limit
// on the outflows. The cell loop may change s.h_ in place, because it reads only finished fluxes
// and the start states, which this function leaves alone.
void ExpCalc::updateDepths(double dt) {
  CellValues& values = grid_->getCellValues();
  // The edges' mass fluxes at the depths of the step's start first, which the cells then take,
  // no cell letting out more than the water it holds.
  if (!depthOnlyFluxes_.empty()) {
    EdgeArrays& edges = grid_->getEdgeArrays();
    failure_->guard([&] {
      Korvella::forEachIndex(0, static_cast<int>(grid_->getNumEdges()), edgesPerChunk, [&](int i) {
        const std::size_t e = static_cast<std::size_t>(i);
        if (!depthOnlyFluxes_[e].setByBoundary) edges.fluxes[e].fluxH_ = depthOnlyMassFlux(e);
      });
      limitOutflows(dt, OutflowStep::depthOnly, false);
    });
  }
  const auto lastFlux = [&](std::size_t e) { return grid_->getEdgeFlux(e).fluxH_; };
  failure_->guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_->getNumElements()), cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      Element& cell = grid_->getElement(c);
      ConsVar& s = grid_->getCellState(c);
      const double sum = netInflow(*grid_, c, hMin_, lastFlux);
      // Kept from before the fluxes are booked, since the velocities are scaled further down by
      // the ratio of the new depth to this one.
      const double before = s.h_;
      if (MonitoringElement* record = cell.getMonitoring()) record->dischargeFluxes = sum;
      s.h_ += dt * values.inverseAreaOf(c) * sum;
      if (std::isnan(s.h_)) {
        std::ostringstream text;
        text << "The new depth of the element # " << cell.getExternIdx() << " is NAN = " << s.h_
             << ".\nThe program is terminated abnormally.";
        Korvella::getMessageReporter().report(1, text.str());
      }
      // An extraction takes its share of the water the cell holds now, not of that of the
      // hydraulic step's start, which the depth-only steps before may have let out.
      if (cell.hasExternalSources()) {
        // The rate is a change of depth per second. It is computed after the fluxes are booked, so
        // the volume passed on is what they have left, and never negative.
        const double rate = cell.computeExternalSources(hMin_, dt, s.h_, std::max(0.0, s.h_) * values.area[c]);
        s.h_ += dt * rate;
        cell.recordExternalDischarge(rate);
      }
      if (s.h_ <= hMin_) {
        s.u_ = s.v_ = 0.0;
        values.fullyWet[c] = 0;
      } else if (before > hMin_ && !depthOnlyFluxes_.empty()) {
        // The velocities follow the depth as those of uniform flow do.
        const double f = std::pow(s.h_ / before, uniformFlowExponent);
        // Only a cell that was above hMin_ before gets here, so the ratio has a positive divisor
        // and a positive depth above it. A cell that has just become wet keeps the velocity it
        // had.
        s.u_ *= f;
        s.v_ *= f;
      }
    });
  });
}

// Finds the cell that would run out of water first at its present net outflow, and that time,
// counted from the depth at the hydraulic step's start. A cell of 100 m2 with 0.5 m that loses 5
// m3/s gives just under 10 s. Cells that gain water or stay level are passed over; if no cell
// loses water, the default DepthOnlySpan comes back.
DepthOnlySpan ExpCalc::depthOnlySpan() const {
  const int count = static_cast<int>(grid_->getNumElements());
  const CellValues& values = grid_->getCellValues();
  std::vector<DepthOnlySpan> chunks(static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)));
  const auto lastFlux = [&](std::size_t e) { return grid_->getEdgeFlux(e).fluxH_; };
  const auto presentFlux = [&](std::size_t e) { return depthOnlyMassFlux(e); };
  failure_->guard([&] {
    Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int first, int end) {
      DepthOnlySpan& shortest = chunks[static_cast<std::size_t>(chunk)];
      for (int i = first; i < end; ++i) {
        const std::size_t c = static_cast<std::size_t>(i);
        // An extraction lets the water out too.
        double inflow = depthOnlyFluxes_.empty() ? netInflow(*grid_, c, hMin_, lastFlux) : netInflow(*grid_, c, hMin_, presentFlux);
        // The planned rate is per unit of area, so it is multiplied by the cell's area before it
        // joins the edge fluxes in m3/s. Testing the flag first spares the other cells the access
        // to their object.
        if ((values.flags[c] & CellValues::hasExternalSources) != 0)
          inflow += grid_->getElement(c).plannedExternalSources(hMin_, values.start[c].hOld_) * values.area[c];
        if (!(inflow < 0.0)) continue;
        // Short of the exact time by far more than the steps' sums round.
        const double span = (1.0 - 1e-9) * values.start[c].hOld_ * values.area[c] / -inflow;
        if (span < shortest.span) shortest = {span, &grid_->getElement(c)};
      }
    });
  });
  DepthOnlySpan shortest;
  for (const DepthOnlySpan& span : chunks)
    if (span.span < shortest.span) shortest = span;
  return shortest;
}

}  // namespace KorvPlane
