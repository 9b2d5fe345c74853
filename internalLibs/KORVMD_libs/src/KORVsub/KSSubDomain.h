// KORVsub: the subsurface region (KORVSUB block) as a sub-domain of the multi-domain engine. It
// builds the lattice model of its block, the boundaries fed by 2D water depths (registered as
// coupling interfaces under their names) and the outputs: the console lines, one cut output per
// SPECIAL_OUTPUT block and the restart file, last, so that alone the records of a step are in
// their files before the restart of it takes its name; all due from the time the run starts at.
// Its restarts keep the newest time the regions beside it hold (Domain::othersHoldRestart).
//
// Its step is the fixed time_step of its TIMESTEP block, so it takes no part in the Domain's
// time levels: alone, the Domain runs it once to its end time (runSteps(-1)); beside others,
// the external coupling it belongs to advances it. A run goes on while the time has not passed
// the end time, so the last step starts at the end time. Every step: the depth boundaries, the
// lattice model's step, the outputs, the progress report (at most every 0.2 s of clock time),
// the Domain's stop request.
//
// Beside a plane the region follows the Domain's time: its restarts are the run's of a global
// step (KSRestart.h), the schedules of its outputs start at the run's start, and a region
// continued from such a restart starts in the Domain at that run's time, its own clock where
// its state stood (it catches up in the first global step).
#pragma once

#include "KORVsub/KSDepthBoundary.h"
#include "KORVsub/KSLatticeModel.h"
#include "KORVsub/KSOutput.h"
#include "KORVsub/KSRestart.h"

#include "KORVcoupling/SubDomain.h"
#include "KORVrun/ProgressCallbacks.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRkorvSub;
}

namespace KORVsub {

class OutputCut;

class KORVsub : public Korvella::SubDomain {
public:
  KORVsub(Korvella::Domain* owner, Korvella::ProgressCallbacks progress);
  ~KORVsub() override;

  // Builds the region from its block; input errors are reported at level 1.
  void initialize(const KORVparse::IRkorvSub& block);

  // n < 0: to the end time, the last step starting at it at the latest. n > 0 (an external
  // coupling drives the region): at most n steps that start before the end time, so that a
  // region whose run is a whole number of steps ends on the end time.
  void runSteps(int n) override;
  // Beside a plane: the restart of the Domain's time when it is due.
  void beginGlobalStep(double time) override;
  // Before the first step, after the couplings are made: the depth boundaries are checked and
  // the columns outside their planes taken out.
  void computeFirstTimeStep(int index) override;
  void finalize(double runSeconds) override;
  double getCurrentRunTime() const override { return currentTime_; }
  void setCurrentRunTime(double time) override;
  double getTimeStep() const override { return timeStep_; }
  void setTimeStep(double) override {}  // the step stays time_step
  double getEndTime() const override { return endTime_; }
  void setEndTime(double time) override { endTime_ = time; }
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return 0.0; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return initialTime_; }
  double getDomainStartTime() const override;
  bool startsAtDomainTime() const override { return followsRun() && model_->continuesWithoutRunTime(); }
  // Its latest restart or the one before, by the run's time they hold; its start.
  bool holdsRestart(double time) override;

  LatticeModel& getModel() { return *model_; }
  const DepthBoundaries& getDepthBoundaries() const { return depthBoundaries_; }

private:
  // The outputs; the cut outputs are returned to be initialized once the run's start is known.
  std::vector<OutputCut*> createOutputs(const KORVparse::IRkorvSub& block, double startTime);
  // A lattice without a node to compute at its first step ends the run as broken down: no node
  // can wake again without an active neighbour, and every output would hold only -100.
  void requireNodesToCompute() const;
  // Beside a plane: an external coupling advances the region in the Domain's global steps.
  bool followsRun() const { return getDomain() != nullptr && !getCouplings().empty(); }
  // The clock after one more step: the start plus the steps taken, not a sum of steps, on the
  // end time where it lies within the rounding of it (a hotstart's clock goes on where its
  // restart's stood).
  void advanceClock();
  double clockTime() const;

  std::unique_ptr<LatticeModel> model_;
  std::vector<std::unique_ptr<Output>> outputs_;
  Restart* restart_ = nullptr;  // of outputs_
  DepthBoundaries depthBoundaries_;
  double timeStep_ = 0.0;
  double endTime_ = 0.0;
  double currentTime_ = 0.0;
  RegionClock clock_;  // the time the steps count from, and the steps since
  double initialTime_ = 0.0;
  bool nodesChecked_ = false;
  Korvella::ProgressCallbacks progress_;
};

}  // namespace KORVsub
