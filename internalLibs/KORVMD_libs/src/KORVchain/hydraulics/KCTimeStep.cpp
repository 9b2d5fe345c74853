/*
 * Finds the time step of a river chain from the CFL condition over its elements, separately for
 * flow and for sediment. Elements are searched in parallel chunks that each keep their own
 * minimum, and the minima are merged afterwards. The hydraulic step is then offered to the
 * boundaries at both ends, which may shorten it. Each step starts from the configured maximum and
 * only falls where an element or a boundary demands it, except that a dry chain starts from the
 * initial step.
 */
#include "KORVchain/hydraulics/KCTimeStep.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCFlux.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRtimestep1d.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KorvChain {

TimeStep::TimeStep(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input)
    : cfl_(input.timestep_ptr->cfl_), initialTimeStep_(input.timestep_ptr->initialTimeStep_),
      maximumTimeStep_(input.timestep_ptr->maximumTimeStep_), dt_(initialTimeStep_),
      minWaterDepth_(minWaterDepth), grid_(grid), endTime_(input.timestep_ptr->totalRunTime_) {}

namespace {
// One factor per element: the end elements' factor, 1 elsewhere.
void sizeFactors(std::vector<double>& factors, Grid& grid, double endFactor, const char* text) {
  factors.assign(grid.getNumElements(), 1.0);
  KORV_ASSERT(factors.size() > 0, "KORVchain/hydraulics/KCTimeStep", text);
  factors.front() = endFactor;
  factors.back() = endFactor;
}

// The first and last edges must carry a boundary flux; the cast checks this before its step rule
// is used.
BoundaryFlux* boundaryOf(Edge& edge) {
  auto* boundary = dynamic_cast<BoundaryFlux*>(edge.getFlux());
  KORV_ASSERT(boundary != nullptr, "KORVchain/hydraulics/KCTimeStep",
              "checkNewTimeStep for Boundaries in 1D has severe problem: Edge is no boundary!");
  return boundary;
}
}  // namespace

double TimeStep::computeSedimentTimeStep() {
  // Sized once, at the first call, so the number of elements must not change afterwards.
  if (elemDistFactorSed_.empty())
    sizeFactors(elemDistFactorSed_, grid_, 2.0, "elemDistFactorSed_.size() > 0");
  sedimentTimeStep_ = sedimentTimeStepCopy_ = maximumTimeStep_;
  const int n = static_cast<int>(grid_.getNumElements());
  // One slot per chunk keeps threads from writing to a shared minimum. Starting at the maximum
  // lets a chunk without flow drop out of the merge.
  std::vector<double> minima(static_cast<std::size_t>(Korvella::chunkCountOf(n, elementsPerChunk)),
                             maximumTimeStep_);
  Korvella::forEachChunk(n, elementsPerChunk, [&](int chunk, int first, int end) {
    double& minimum = minima[static_cast<std::size_t>(chunk)];
    for (int i = first; i < end; ++i) {
      const Element& element = grid_.getElement(static_cast<std::size_t>(i));
      const double flowArea = element.getCrossSection()->getTables().flowArea_;
      const double q = element.consVar_.discharge_;
      // Still or dry elements set no limit, and skipping them avoids dividing by zero.
      if (flowArea == 0.0 || q == 0.0) continue;
      // Only the flow velocity counts here, not the wave celerity. Length 100, CFL 0.9 and
      // velocity 2 give 45, and 90 at an end element with its factor 2.
      minimum = std::min(minimum, elemDistFactorSed_[static_cast<std::size_t>(i)] *
                                      element.length_ * cfl_ / std::fabs(q / flowArea));
    }
  });
  double minimum = maximumTimeStep_;
  for (double chunkMinimum : minima) minimum = std::min(minimum, chunkMinimum);
  if (sedimentTimeStep_ > minimum) sedimentTimeStep_ = sedimentTimeStepCopy_ = minimum;
  return sedimentTimeStep_;
}

TimeStepExpl::TimeStepExpl(Grid& grid, double minWaterDepth, bool stretchBoundaryElements,
                           const KORVparse::IRcalc1d& input)
    : TimeStep(grid, minWaterDepth, input), stretchBoundaryElements_(stretchBoundaryElements) {}

double TimeStepExpl::computeTimeStep() {
  // Saved before dt_ is reset, because the boundary rules compare the new step with the last one.
  double oldDt = dt_;
  if (elemDistFactorHyd_.empty())
    sizeFactors(elemDistFactorHyd_, grid_, stretchBoundaryElements_ ? 2.0 : 1.0,
                "elemDistFactorHyd_.size() > 0");
  dt_ = candidate_ = maximumTimeStep_;
  limitingElement_ = nullptr;
  velocity_ = celerity_ = 0.0;

  const double g = Korvella::getSettings().gravity;
  const int n = static_cast<int>(grid_.getNumElements());
  // Each chunk keeps the smallest step of its elements, the upstream-most of equal ones; the
  // chunks are merged in order, so the result does not depend on the threads.
  struct Smallest {
    double dt;
    const Element* element = nullptr;
    double u = 0.0;
    double c = 0.0;
    bool considered = false;
  };
  // Starts at the maximum step, so an element is recorded only if it demands less.
  std::vector<Smallest> smallest(
      static_cast<std::size_t>(Korvella::chunkCountOf(n, elementsPerChunk)), Smallest{candidate_});
  Korvella::forEachChunk(n, elementsPerChunk, [&](int chunk, int first, int end) {
    Smallest& best = smallest[static_cast<std::size_t>(chunk)];
    for (int i = first; i < end; ++i) {
      const Element& element = grid_.getElement(static_cast<std::size_t>(i));
      const Tables& tables = element.getCrossSection()->getTables();
      if (tables.flowArea_ == 0.0 || tables.meanDepth_ <= minWaterDepth_) continue;
      // Set even if the element does not lower the step, which tells a chain with water but no
      // limiting element from a dry one.
      best.considered = true;
      const double u = element.consVar_.discharge_ / tables.flowArea_;
      const double c = std::sqrt(g * tables.meanDepth_);
      // Wave celerity adds to the speed: length 100, CFL 0.9, u = 1 and c = 3 give 90 / 4 = 22.5.
      const double dt = elemDistFactorHyd_[static_cast<std::size_t>(i)] * element.length_ * cfl_ /
                        (std::fabs(u) + c);
      if (dt < best.dt) best = {dt, &element, u, c, true};
    }
  });
  bool considered = false;
  const Element* limiting = nullptr;
  double limitingU = 0.0;
  double limitingC = 0.0;
  for (const Smallest& best : smallest) {
    considered = considered || best.considered;
    // Skips chunks without a limiting element. Equal steps do not replace an earlier one, which
    // keeps the upstream-most element.
    if (best.element == nullptr || best.dt >= candidate_) continue;
    candidate_ = best.dt;
    limiting = best.element;
    limitingU = best.u;
    limitingC = best.c;
  }

  // With no wet element there is no speed to judge by, so the initial step is used; the next test
  // still caps it at the maximum.
  if (!considered) dt_ = initialTimeStep_;
  if (dt_ > candidate_) {
    dt_ = candidate_;
    limitingElement_ = limiting;
    velocity_ = limitingU;
    celerity_ = limitingC;
  }
  BoundaryFlux* upstream = boundaryOf(grid_.getFirstEdge());
  BoundaryFlux* downstream = boundaryOf(grid_.getLastEdge());
  // Both rules are called before the minimum is taken, so each can update its state in every step.
  // The limiting element, velocity and celerity keep describing the element search, even if a
  // boundary shortens the step further.
  const double d = upstream->checkNewTimeStep(dt_, oldDt);
  const double e = downstream->checkNewTimeStep(dt_, oldDt);
  dt_ = schemeStep_ = std::min(e, std::min(d, dt_));
  return dt_;
}

// Only passes its arguments on: the limits and the starting step are set by the base constructor.
TimeStepImpl::TimeStepImpl(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input)
    : TimeStep(grid, minWaterDepth, input) {}

}  // namespace KorvChain
