// TimeStep: how long the next step of a plane sub-domain is and what it computes.
//
// hydsynctime runs the CFL pass (a parallel loop over the edges for each edge's wave speed
// times length, then one over the cells whose chunks keep their own minimum, merged in chunk
// order) and then decides: the step (bounded by the maximum step, the
// initial step in the first step, and the caller's bound, the time to the next output), and
// the flags hydraulics / depth-only / suspension / bed load. With a morphological cycle of n
// steps the hydraulics run every n-th step and the bed load takes one step of n hydraulic
// steps; with suspended load, suspension sub-steps of the advective limit fill the cycle (a
// wet cell lets out at most the water it holds in a sub-step). A cycle ends no later than the
// caller's bound, as a step without a cycle does, so outputs and restarts fall on their times;
// its last step lands on its end (a depth-only step that would leave less than half a step
// takes it in), and no step is empty. A cycle without bed load and suspended load steps as
// without a cycle. Between its hydraulic steps the depth-only update moves the water on the
// fluxes of the last hydraulic step as they follow the depths (KPDepthOnlyFlux.h), in steps of
// that step's CFL limit; the next hydraulic step goes on from that water. A cycle is cut short
// where the fluxes and sources would empty a cell (keepCycleWithin), and where its bed-load step
// would carry the bed beyond its bound (keepBedLoadStepWithin).
//
// Each cell limits the step by its edges: an edge of length L whose faster side has the wave
// speed s (|u dy - v dx| / L plus sqrt(g d), d the depth, or on inner edges the fixed celerity
// depth when the wave celerity is ignored) allows CFL A / (s L); an inner edge counts when one
// of its cells is wet, a boundary edge when its cell is. The explicit update damps the
// neighbours of a cell out of phase only while dt sum(s L) stays below 2 A; so a cell never
// takes more than stableShare A / sum(s L), which on still water is its Courant number
// stableCourantNumber (0.45 on squares, 0.6 on equilateral triangles): a larger CFL is used as
// that. The step is the smallest cell limit; the controlling cell and edge are the lowest cell
// among equal limits and its edge of the largest s L. A step below the minimum step is taken all
// the same, warned once per run (naming the lowest such cell of the pass); a CFL limit of 0
// (waves no step can follow, as over a depth of 1e308 m) or one that no longer moves the clock
// is a failure naming the region, the time and the cell with the fastest waves.
//
// A bed-load step of a whole cycle carries the bed's waves (celerity c_b) at most across this
// share of a cell, c_b T <= bedCourantNumber sqrt(A) (SedCalc::bedCourantLimit): the bed then
// moves by about a hundredth of the depth in a step (3 dz / h = c_b T / sqrt(A)), and the flow it
// was computed on still holds; longer steps leave beds that the flow no longer carries off
// (a channel fed at its capacity, cycles of 300 to 1000 steps: its outlet's bed 70 to 90 mm
// above the uncycled run's).
#pragma once

#include "KORVcore/RegionFailure.h"

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KorvPlane {

class Edge;
class Element;
class Grid;
class GridV;

// The share of its largest stable step 2 A / sum(s L) that a cell may take: the neighbours out of
// phase then shrink by 0.8 in every step.
inline constexpr double stableShare = 1.8;
inline constexpr double bedCourantNumber = 0.01;
// The largest Courant number at which the cell's step stays stable on still water:
// stableShare times its longest edge over its perimeter.
double stableCourantNumber(const Element& cell);

class TimeStep {
public:
  TimeStep(double minStep, double maxStep, double initialStep, double endTime, double cfl);
  virtual ~TimeStep() = default;

  void hydsynctime(const Grid& grid, double hMin, double bound);
  // Whether the hydraulics run only every few steps (a morphological cycle with bed load or
  // suspended load).
  bool cycles() const { return morphologicalCycle_ && (bedloadActive_ || suspensionActive_); }
  // After the hydraulic step that starts a cycle, before its sediment: the depth-only steps move
  // the water on that step's mass fluxes, which would empty a cell after `span` seconds (the
  // cell given); a cycle that would go on longer ends within it (its bed-load step shortened
  // with it), warned once per run.
  void keepCycleWithin(double span, const Element* cell);
  // At the bed-load step of a cycle without suspended load (its morphological step the whole
  // cycle): a bed-load step longer than the bed's bound `limit` (SedCalc::bedCourantLimit, at the
  // cell given, of the bed celerity given) ends the cycle after as many hydraulic steps as fit
  // into it (at least the hydraulic step), warned once per run.
  void keepBedLoadStepWithin(double limit, const Element* cell, double celerity);
  // After the hydraulic step that starts a cycle with suspended load: the longest depth-only
  // step that keeps the water stable (ExpCalc::depthOnlyStepLimit), which the suspension's
  // sub-steps of that cycle do not exceed beyond the hydraulic step.
  void limitDepthOnlySteps(double limit) { depthOnlyLimit_ = limit; }
  // A step set from outside (the Domain's, to meet the other regions or a stop) replaces the
  // computed one; without a morphological cycle the bed load and the suspended load then take
  // it too, as hydsynctime gives them its step. Within a cycle it replaces the step being
  // taken (the hydraulic step's, a suspension sub-step's with its sediment step); the cycle
  // goes on after it to its end, or ends with it where it leaves no more than the minimum step.
  void setStep(double step);
  // The caller's bound for an output due at that time: the time left, at least the minimum
  // step, and never beyond the end time.
  double boundForOutput(double nextOutputTime) const;
  // At the start of a step: a step that would pass the end time (a minimum step, a
  // morphological cycle's, one set from outside) is shortened to end on it.
  void endOnTheEndTime();
  // Adds the step to the current time; a time within rounding of the output time the step was
  // bounded by (stop), of the end time or of the end of the cycle its step ends, is that time,
  // so that what is due there is written.
  void advance(double stop);
  // After the step loop: raises a failed condition of a call inside it and clears it.
  void rethrowFailure();
  bool hasFailed() const { return failure_->failed(); }
  // Whether the step being taken is the last of its morphological cycle.
  bool endsCycle() const { return cycles() && resynchronise_; }

  // Everything a step changes of the clock: the time, the steps and what they compute, where a
  // cycle stands and the last CFL pass's limit; the strong coupling takes it back to repeat a
  // step (a warning once given stays given).
  struct Kept {
    double timeStep, currentTime, nextHydraulicTime, computedStep, schemeStep, suspensionTimeStep,
        morphologicalStep, stepLimit, depthOnlyStep, suspensionLimit, depthOnlyLimit, controllingLimit;
    bool hydraulics, depthOnly, suspension, bedload, firstStep, resynchronise, computeSuspension;
    const Element* controllingCell;
    const Edge* controllingEdge;
  };
  Kept kept() const;
  void takeBack(const Kept& kept);

  double timeStep_;
  double currentTime_ = 0.0;
  double nextHydraulicTime_ = 0.0;
  double cfl_;
  double minStep_;
  double maxStep_;
  double endTime_;
  double initialStep_;
  double bedloadStartTime_ = 0.0;
  bool hydraulics_ = true;
  bool depthOnly_ = true;
  bool suspension_ = false;
  bool bedload_ = false;
  double computedStep_ = 0.0;
  // The last hydraulic step the scheme's stability allowed, before an output or the end time cut
  // it short: the step the console shows.
  double schemeStep_ = 0.0;
  double suspensionTimeStep_ = 0.0;
  double morphologicalStep_ = 0.0;
  int cycleStep_ = 0;
  bool morphologicalCycle_ = false;
  bool suspensionActive_ = false;
  bool bedloadActive_ = false;
  bool actualDepthInCelerity_ = true;  // false with ignore_wave_celerity
  double celerityDepth_ = 0.0;          // maximum_waterdepth
  Korvella::BoundarySerie* cycleSerie_ = nullptr;  // not owned
  // Where the limit of the last CFL pass came from; none when the maximum (or the first) step
  // was smaller.
  const Element* controllingCell_ = nullptr;
  const Edge* controllingEdge_ = nullptr;
  std::string regionName_;  // for the failure of a step that cannot be taken

private:
  // The CFL pass (advective only: the suspension pass).
  void computeLimit(const Grid& grid, double hMin, bool advectiveOnly, double& limit);
  void computeCflStep(const Grid& grid, double hMin, double bound);
  void computeSuspensionStep(const Grid& grid, double hMin);
  int cycleStepAt();
  void warnBelowMinimum(double step, const Element* cell, bool innerEdge);
  // Throws when the CFL limit is no step the clock can take.
  void requireUsableLimit(const Grid& grid, double limit) const;

  double stepLimit_ = 0.0;
  // The step of a cycle's depth-only steps: the CFL step of its hydraulic step, also where a
  // step set from outside shortened that step.
  double depthOnlyStep_ = 0.0;
  double suspensionLimit_ = 0.0;  // the suspension's sub-step within the current cycle
  double depthOnlyLimit_ = std::numeric_limits<double>::infinity();  // of the current cycle
  std::vector<double> edgeWidths_;  // of the CFL pass, by edge index
  double controllingLimit_ = 0.0;  // the controlling cell's limit
  std::atomic<bool> warningPending_{true};
  bool cycleWarningPending_ = true;
  bool bedWarningPending_ = true;
  bool firstStep_ = true;
  bool resynchronise_ = true;
  bool computeSuspension_ = false;
  std::unique_ptr<Korvella::RegionFailure> failure_ = std::make_unique<Korvella::RegionFailure>();
};

}  // namespace KorvPlane
