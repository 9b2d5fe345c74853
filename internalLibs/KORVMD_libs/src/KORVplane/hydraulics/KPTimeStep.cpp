#include "KORVplane/hydraulics/KPTimeStep.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace KorvPlane {

TimeStep::TimeStep(double minStep, double maxStep, double initialStep, double endTime, double cfl)
    : timeStep_(initialStep), cfl_(cfl), minStep_(minStep), maxStep_(maxStep), endTime_(endTime),
      initialStep_(initialStep) {}

double TimeStep::boundForOutput(double nextOutputTime) const {
  const double bound = std::max(minStep_, nextOutputTime - currentTime_);
  const double left = endTime_ - currentTime_;
  return left > 0.0 ? std::min(bound, left) : bound;
}

void TimeStep::endOnTheEndTime() {
  if (currentTime_ < endTime_ && currentTime_ + timeStep_ > endTime_) setStep(endTime_ - currentTime_);
}

void TimeStep::advance(double stop) {
  currentTime_ += timeStep_;
  // The last step of a cycle lands on its end too.
  const double cycleEnd = cycles() && resynchronise_ ? nextHydraulicTime_ : endTime_;
  for (const double at : {stop, endTime_, cycleEnd})
    if (std::fabs(currentTime_ - at) <= 1e-12 * std::max(1.0, std::fabs(at))) currentTime_ = at;
}

void TimeStep::rethrowFailure() {
  std::unique_ptr<Korvella::RegionFailure> kept = std::move(failure_);
  failure_ = std::make_unique<Korvella::RegionFailure>();
  kept->rethrow();
}

void TimeStep::warnBelowMinimum(double step, const Element* cell, bool innerEdge) {
  if (!warningPending_.exchange(false)) return;
  std::ostringstream text;
  text << "The time step '" << step << "' is smaller than the minimum time step '" << minStep_
       << "' !\nElement = " << (cell != nullptr ? cell->getExternIdx() : 0)
       << (innerEdge ? " controls the time step! " : " controls the time step!") << " This Warning shows up only once. ";
  Korvella::getMessageReporter().report(2, text.str());
}

double stableCourantNumber(const Element& cell) {
  double longest = 0.0, perimeter = 0.0;
  for (std::size_t k = 0; k < cell.getNumEdges(); ++k) {
    const double length = cell.getEdge(k).getLength();
    longest = std::max(longest, length);
    perimeter += length;
  }
  return stableShare * longest / perimeter;
}

void TimeStep::requireUsableLimit(const Grid& grid, double limit) const {
  if (limit > 0.0 && Korvella::clockResolves(currentTime_, limit)) return;
  // The cell with the fastest waves, found only now that the step failed.
  const double g = Korvella::getSettings().gravity;
  const Element* fastest = nullptr;
  double fastestSpeed = -1.0;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const StartState& s = grid.getStartState(c);
    double speed = std::hypot(s.uOld_, s.vOld_) + std::sqrt(g * std::max(0.0, s.hOld_));
    if (!std::isfinite(speed)) speed = std::numeric_limits<double>::infinity();
    if (speed > fastestSpeed) {
      fastestSpeed = speed;
      fastest = &grid.getElement(c);
    }
  }
  std::ostringstream text;
  text << "The time step of the KORVPLANE_2D region '" << regionName_ << "' at t = " << currentTime_ << " s is "
       << limit << " s, ";
  if (limit > 0.0)
    text << "which no longer moves the clock of the run: its time is too far out for steps of that size.";
  else
    text << "a step no run can take: the waves are too fast for any step.";
  if (fastest != nullptr) {
    const StartState& s = fastest->startState();
    text << " The fastest waves are those of element " << fastest->getExternIdx() << " (depth " << s.hOld_
         << " m, velocity (" << s.uOld_ << ", " << s.vOld_ << ") m/s). Please check the initial state and the inflows.";
  }
  korv::fail(text.str());
}

void TimeStep::computeLimit(const Grid& grid, double hMin, bool advectiveOnly, double& limit) {
  const double g = Korvella::getSettings().gravity;
  const double wet = hMin + 1e-15;
  const double fixedCelerity = std::sqrt(g * celerityDepth_);
  // First every edge's faster wave speed times its length, once for both its cells; -1 where
  // the edge does not limit the step (an inner edge without a wet cell, a boundary edge of a
  // dry cell). The cells then read their edges' values.
  const int edgeCount = static_cast<int>(grid.getNumEdges());
  edgeWidths_.resize(static_cast<std::size_t>(edgeCount));
  double* widths = edgeWidths_.data();
  Korvella::forEachIndex(0, edgeCount, edgesPerChunk, [&](int i) {
    const std::size_t e = static_cast<std::size_t>(i);
    const EdgeGeometry& edge = grid.getEdgeGeometry(e);
    const double length = edge.length;
    const auto speed = [&](const StartState& s, bool fixed) {
      double w = std::fabs(s.uOld_ * edge.dy - s.vOld_ * edge.dx) / length;
      if (!advectiveOnly && s.hOld_ > 1e-15) w += (fixed ? fixedCelerity : std::sqrt(g * s.hOld_)) + 1e-15;
      return w;
    };
    const StartState& left = grid.getStartState(grid.getLeftCell(e));
    const std::uint32_t rightCell = grid.getRightCell(e);
    double fastest;
    if (rightCell != Grid::noCell) {
      const StartState& right = grid.getStartState(rightCell);
      if (!(left.hOld_ > wet || right.hOld_ > wet)) {
        widths[e] = -1.0;
        return;
      }
      const bool fixed = !actualDepthInCelerity_;
      fastest = std::max(speed(left, fixed), speed(right, fixed));
    } else {
      if (!(left.hOld_ > wet)) {
        widths[e] = -1.0;
        return;
      }
      fastest = std::max(0.0, speed(left, false));
    }
    widths[e] = fastest * length;
  });
  // Each chunk keeps its smallest cell limit, from the lowest cell and edge among equal limits,
  // and its first cell below the minimum step; the chunks are merged in order, so the result
  // and the warning do not depend on the threads.
  struct Smallest {
    double limit = std::numeric_limits<double>::infinity();
    const Element* cell = nullptr;
    const Edge* edge = nullptr;
    double belowMinimum = 0.0;
    const Element* cellBelowMinimum = nullptr;
    bool innerEdgeBelowMinimum = false;
  };
  const int count = static_cast<int>(grid.getNumElements());
  const CellValues& values = grid.getCellValues();
  const double* areas = values.area.data();
  std::vector<Smallest> chunks(static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)));
  Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int first, int end) {
    Smallest& best = chunks[static_cast<std::size_t>(chunk)];
    for (int i = first; i < end; ++i) {
      const double area = areas[i];
      double byEdges = std::numeric_limits<double>::infinity();
      double widest = 0.0;   // the largest wave speed times length of the cell's edges
      double sum = 0.0;      // their sum
      double outflow = 0.0;  // the suspension's: what the last mass fluxes let out of the cell [m3/s]
      const Incidence* widestEdge = nullptr;
      const std::size_t c = static_cast<std::size_t>(i);
      for (const Incidence* entry = grid.incidenceBegin(c); entry != grid.incidenceEnd(c); ++entry) {
        if (advectiveOnly) outflow += std::max(0.0, -entry->sign() * grid.getEdgeFlux(entry->edge).fluxH_);
        const double width = widths[entry->edge];
        if (width < 0.0) continue;
        const double candidate = entry->neighbour != Grid::noCell ? cfl_ / width * area : cfl_ * area / width;
        byEdges = std::min(byEdges, candidate);
        sum += width;
        if (widestEdge == nullptr || width > widest || (width == widest && entry->edge < widestEdge->edge)) {
          widest = width;
          widestEdge = entry;
        }
      }
      if (widestEdge == nullptr) continue;
      // Above the cell's stable Courant number the step is the largest the cell damps. The
      // suspension moves on the mass fluxes of the last hydraulic step: a wet cell lets out in a
      // step at most the water it holds, else the upwind transport takes more suspension out of
      // it than it has (several outflow edges, a CFL above 1).
      double cellLimit = byEdges;
      if (!advectiveOnly)
        cellLimit = std::min(byEdges, stableShare * area / sum);
      else if (outflow > 0.0 && grid.getStartState(c).hOld_ > wet)
        cellLimit = std::min(byEdges, values.waterVolume[c] / outflow);
      if (cellLimit < best.limit) {
        best.limit = cellLimit;
        best.cell = &grid.getElement(c);
        best.edge = &grid.getEdge(widestEdge->edge);
      }
      if (cellLimit < minStep_ && best.cellBelowMinimum == nullptr) {
        best.belowMinimum = cellLimit;
        best.cellBelowMinimum = &grid.getElement(c);
        best.innerEdgeBelowMinimum = widestEdge->neighbour != Grid::noCell;
      }
    }
  });
  for (const Smallest& best : chunks) {
    limit = std::min(limit, std::min(maxStep_, best.limit));
    const bool lowerTie = best.limit == controllingLimit_ && best.cell != nullptr && controllingCell_ != nullptr &&
                          best.cell->getInternIdx() < controllingCell_->getInternIdx();
    if (!advectiveOnly && best.cell != nullptr && (best.limit < controllingLimit_ || lowerTie)) {
      controllingLimit_ = best.limit;
      controllingCell_ = best.cell;
      controllingEdge_ = best.edge;
    }
    if (best.cellBelowMinimum != nullptr)
      warnBelowMinimum(best.belowMinimum, best.cellBelowMinimum, best.innerEdgeBelowMinimum);
  }
}

void TimeStep::computeCflStep(const Grid& grid, double hMin, double bound) {
  failure_->guard([&] {
    stepLimit_ = firstStep_ ? initialStep_ : maxStep_;
    firstStep_ = false;
    controllingLimit_ = std::min(stepLimit_, maxStep_);
    controllingCell_ = nullptr;
    controllingEdge_ = nullptr;
    computeLimit(grid, hMin, false, stepLimit_);
    requireUsableLimit(grid, stepLimit_);
    schemeStep_ = stepLimit_;
    stepLimit_ = std::min(bound, stepLimit_);
    computedStep_ = stepLimit_;
  });
}

void TimeStep::computeSuspensionStep(const Grid& grid, double hMin) {
  stepLimit_ = maxStep_;
  failure_->guard([&] {
    computeLimit(grid, hMin, true, stepLimit_);
    // The depth-only steps of the sub-steps move the water stably within their own limit; a
    // sub-step as long as the hydraulic step is stable as that step is.
    suspensionLimit_ = std::min(stepLimit_, std::max(computedStep_, depthOnlyLimit_));
    KORV_ASSERT(suspensionLimit_ > 0, "KORVplane/hydraulics/KPTimeStep", "Suspension Time Step is NEGATIVE!");
  });
}

void TimeStep::setStep(double step) {
  if (!cycles()) {
    computedStep_ = timeStep_ = step;
    morphologicalStep_ = step;
    if (suspension_) suspensionTimeStep_ = step;
    return;
  }
  // Within a cycle the step set replaces the one this step takes, the hydraulic step's fluxes
  // and the suspension's sub-step with it; the depth-only steps after it keep the computed
  // step and the sub-steps the cycle's limit. Short of the cycle's end by more than the minimum
  // step, the cycle goes on after it; else it ends with it.
  timeStep_ = step;
  if (hydraulics_) computedStep_ = step;
  if (suspension_) suspensionTimeStep_ = morphologicalStep_ = step;
  if (currentTime_ + step < nextHydraulicTime_ - minStep_) {
    resynchronise_ = false;
  } else {
    nextHydraulicTime_ = std::min(nextHydraulicTime_, currentTime_ + step);
    resynchronise_ = true;
  }
}

int TimeStep::cycleStepAt() {
  if (cycleSerie_ == nullptr) return cycleStep_;
  cycleSerie_->getValue(currentTime_, 0.0);
  return std::max(1, static_cast<int>(cycleSerie_->getNewValue()));
}

void TimeStep::keepCycleWithin(double span, const Element* cell) {
  if (!cycles() || !(currentTime_ + span < nextHydraulicTime_)) return;
  // Without suspended load the depth-only steps are of the computed step: as many as fit.
  const double end = suspensionActive_ ? currentTime_ + span
                                       : currentTime_ + std::floor(span / depthOnlyStep_) * depthOnlyStep_;
  if (!suspensionActive_) morphologicalStep_ -= nextHydraulicTime_ - end;
  nextHydraulicTime_ = end;
  // No depth-only step fits: the next step is hydraulic.
  if (suspensionActive_ ? !(span > minStep_) : !(end > currentTime_)) resynchronise_ = true;
  if (!cycleWarningPending_) return;
  cycleWarningPending_ = false;
  std::ostringstream text;
  text << "The morphological cycle of the KORVPLANE_2D region '" << regionName_ << "' is shortened at t = "
       << currentTime_ << " s: the mass fluxes of its last hydraulic step and the external sources, on which its "
       << "depth-only steps move the water, would empty element # " << (cell != nullptr ? cell->getExternIdx() : 0) << " within "
       << span << " s, before the cycle ends. The cycle ends there; a smaller cycle_step or CFL keeps it whole. "
       << "This Warning shows up only once. ";
  Korvella::getMessageReporter().report(2, text.str());
}

void TimeStep::keepBedLoadStepWithin(double limit, const Element* cell, double celerity) {
  if (!cycles() || suspensionActive_ || !(morphologicalStep_ > limit)) return;
  // The cycle's start: the hydraulic step ended now.
  const double start = nextHydraulicTime_ - morphologicalStep_;
  const double steps = std::max(0.0, std::floor((limit - (currentTime_ - start)) / depthOnlyStep_));
  const double before = morphologicalStep_;
  nextHydraulicTime_ = currentTime_ + steps * depthOnlyStep_;
  morphologicalStep_ = nextHydraulicTime_ - start;
  // Only the hydraulic step fits: the next step is hydraulic.
  if (steps == 0.0) resynchronise_ = true;
  if (!bedWarningPending_) return;
  bedWarningPending_ = false;
  std::ostringstream text;
  text << "The morphological cycle of the KORVPLANE_2D region '" << regionName_ << "' is shortened at t = "
       << currentTime_ << " s: its bed-load step of " << before << " s would carry the bed's waves (celerity "
       << celerity << " m/s in element # " << (cell != nullptr ? cell->getExternIdx() : 0) << ") across more than "
       << bedCourantNumber << " of a cell, beyond which the bed does not follow the flow it is computed on. The "
       << "cycle ends after " << morphologicalStep_ << " s; a smaller cycle_step keeps it whole. This Warning "
       << "shows up only once. ";
  Korvella::getMessageReporter().report(2, text.str());
}

void TimeStep::hydsynctime(const Grid& grid, double hMin, double bound) {
  if (!cycles()) {
    computeCflStep(grid, hMin, bound);
    failure_->guard([&] {
      timeStep_ = morphologicalStep_ = computedStep_;
      hydraulics_ = true;
      bedload_ = bedloadActive_ && currentTime_ + timeStep_ > bedloadStartTime_;
      suspension_ = suspensionActive_;
      if (suspension_) suspensionTimeStep_ = timeStep_;
    });
    return;
  }
  if (resynchronise_) {
    // A cycle ends no later than the caller's bound (the next output, the end time), as a step
    // without a cycle does; its hydraulic step is within the bound too.
    computeCflStep(grid, hMin, bound);
    failure_->guard([&] {
      nextHydraulicTime_ = currentTime_ + std::min(cycleStepAt() * computedStep_, bound);
      timeStep_ = depthOnlyStep_ = computedStep_;
      hydraulics_ = true;
      bedload_ = bedloadActive_;
      // A cycle that its bound keeps to the hydraulic step is that step alone (its end within
      // rounding of the step's).
      resynchronise_ = !(nextHydraulicTime_ - currentTime_ > computedStep_ * (1.0 + 1e-9));
      if (suspensionActive_) {
        suspensionTimeStep_ = computedStep_;
        KORV_ASSERT(suspensionTimeStep_ > 0, "KORVplane/hydraulics/KPTimeStep", "Suspension Time Step is NEGATIVE! case A");
        suspension_ = true;
        morphologicalStep_ = computedStep_;
        computeSuspension_ = true;
      } else {
        suspension_ = false;
        morphologicalStep_ = nextHydraulicTime_ - currentTime_;
      }
    });
    return;
  }
  // Within the cycle: steps of the computed step (depth-only) or of the suspension's limit, the
  // last landing on the cycle's end. A depth-only step that would leave less than half a step
  // takes it in, so that the steps do not end on a sliver.
  const double remaining = nextHydraulicTime_ - currentTime_;
  if (!suspensionActive_) {
    failure_->guard([&] {
      const bool last = remaining < 1.5 * depthOnlyStep_;
      timeStep_ = last ? remaining : depthOnlyStep_;
      resynchronise_ = last;
      hydraulics_ = suspension_ = bedload_ = false;
    });
    return;
  }
  if (computeSuspension_) {
    computeSuspensionStep(grid, hMin);
    computeSuspension_ = false;
  }
  failure_->guard([&] {
    const bool last = !(suspensionLimit_ < remaining);
    suspensionTimeStep_ = morphologicalStep_ = timeStep_ = last ? remaining : suspensionLimit_;
    resynchronise_ = last;
    hydraulics_ = false;
    suspension_ = true;
    bedload_ = bedloadActive_;
  });
}

TimeStep::Kept TimeStep::kept() const {
  return {timeStep_,     currentTime_,    nextHydraulicTime_, computedStep_,   schemeStep_,
          suspensionTimeStep_, morphologicalStep_, stepLimit_, depthOnlyStep_, suspensionLimit_,
          depthOnlyLimit_, controllingLimit_, hydraulics_, depthOnly_, suspension_, bedload_, firstStep_,
          resynchronise_, computeSuspension_, controllingCell_, controllingEdge_};
}

void TimeStep::takeBack(const Kept& kept) {
  timeStep_ = kept.timeStep;
  currentTime_ = kept.currentTime;
  nextHydraulicTime_ = kept.nextHydraulicTime;
  computedStep_ = kept.computedStep;
  schemeStep_ = kept.schemeStep;
  suspensionTimeStep_ = kept.suspensionTimeStep;
  morphologicalStep_ = kept.morphologicalStep;
  stepLimit_ = kept.stepLimit;
  depthOnlyStep_ = kept.depthOnlyStep;
  suspensionLimit_ = kept.suspensionLimit;
  depthOnlyLimit_ = kept.depthOnlyLimit;
  controllingLimit_ = kept.controllingLimit;
  hydraulics_ = kept.hydraulics;
  depthOnly_ = kept.depthOnly;
  suspension_ = kept.suspension;
  bedload_ = kept.bedload;
  firstStep_ = kept.firstStep;
  resynchronise_ = kept.resynchronise;
  computeSuspension_ = kept.computeSuspension;
  controllingCell_ = kept.controllingCell;
  controllingEdge_ = kept.controllingEdge;
}

}  // namespace KorvPlane
