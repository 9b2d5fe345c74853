// TimeStep: how long the next step of a plane sub-domain is and what it computes.
//
// hydsynctime, called by every thread of the sub-domain's parallel region, runs the CFL pass
// over all edges (each thread with its own minimum, merged in one named critical section) and
// then decides on one thread, for all: the step (bounded by the maximum step, the initial step
// in the first step, and the caller's bound, the time to the next output), and the flags
// hydraulics / depth-only / suspension / bed load. With a morphological cycle of n steps the
// hydraulics run every n-th step and the bed load takes one step of n hydraulic steps; with
// suspended load, suspension sub-steps of the advective limit fill the cycle and the last lands
// on its end. A cycle without bed load and suspended load steps as without a cycle.
//
// A wave speed is |u dy - v dx| / L plus sqrt(g d) (d the depth, or on inner edges the fixed
// celerity depth when the wave celerity is ignored); an inner edge counts when one cell is
// wet, a boundary edge when its cell is. A step below the minimum step is taken all the same,
// warned once per run.
//
// StrongCoupling repeats every step a number of times from a saved state of the cells, the
// bed-load control volumes and the time.
#pragma once

#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/bedload/KPElementV.h"

#include "KORVcore/RegionFailure.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KorvPlane {

class Edge;
class Element;
class Grid;
class GridV;

class TimeStep {
public:
  TimeStep(double minStep, double maxStep, double initialStep, double endTime, double cfl);
  virtual ~TimeStep() = default;

  void hydsynctime(const Grid& grid, double hMin, double bound);
  // A step set from outside (the Domain's, to meet the other regions or a stop) replaces the
  // computed one; without a morphological cycle the bed load and the suspended load then take
  // it too, as hydsynctime gives them its step.
  void setStep(double step);
  // The caller's bound for an output due at that time: the time left, at least the minimum
  // step.
  double boundForOutput(double nextOutputTime) const;
  // After the parallel region: raises a failed condition of a call inside it and clears it.
  void rethrowFailure();
  bool hasFailed() const { return failure_->failed(); }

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
  double suspensionTimeStep_ = 0.0;
  double morphologicalStep_ = 0.0;
  int cycleStep_ = 0;
  bool morphologicalCycle_ = false;
  bool suspensionActive_ = false;
  bool bedloadActive_ = false;
  bool actualDepthInCelerity_ = true;  // false with ignore_wave_celerity
  double celerityDepth_ = 0.0;          // maximum_waterdepth
  Korvella::BoundarySerie* cycleSerie_ = nullptr;  // not owned
  // Where the last limit below the previous step came from.
  const Element* controllingCell_ = nullptr;
  const Edge* controllingEdge_ = nullptr;

private:
  // The CFL pass (advective only: the suspension pass); all threads.
  void computeLimit(const Grid& grid, double hMin, bool advectiveOnly, double& limit);
  void computeCflStep(const Grid& grid, double hMin, double bound);
  void computeSuspensionStep(const Grid& grid, double hMin);
  int cycleStepAt();
  void warnBelowMinimum(double step, const Element* cell, bool innerEdge);

  double stepLimit_ = 0.0;
  std::atomic<bool> warningPending_{true};
  bool firstStep_ = true;
  bool resynchronise_ = true;
  bool computeSuspension_ = false;
  std::unique_ptr<Korvella::RegionFailure> failure_ = std::make_unique<Korvella::RegionFailure>();
};

class StrongCoupling {
public:
  StrongCoupling(Grid& grid, GridV* bedloadGrid, TimeStep& timeStep, int repetitions);

  // At the start of a step, before the time advances: saves the state (the step is then
  // computed), restores it and turns stepCounter back to repeat the step, or, after the last
  // repetition, lets one step pass unsaved.
  void beginStep(int& stepCounter, int& stepsSinceGravitationalTransport);
  // Whether the step begun last stays (the last repetition and the step after it), so that
  // outputs write only what survives.
  bool resultSurvives() const { return repetition_ == 0 || repetition_ > repetitions_; }

private:
  struct CellState {
    ConsVar state;
    double frictionCoefficient;
    double roughness;
    bool fullyWet;
    double lowestBedElevation;
  };

  void save();
  void restore();

  Grid* grid_;
  GridV* bedloadGrid_;  // may be absent
  TimeStep* timeStep_;
  int repetition_ = 0;
  int repetitions_;
  double savedTime_ = -1.0;
  double savedStep_ = -1.0;
  bool savePending_ = true;
  int savedGravityCounter_ = 1;
  std::vector<CellState> cells_;
  std::vector<ConsVarV> controlVolumes_;
};

}  // namespace KorvPlane
