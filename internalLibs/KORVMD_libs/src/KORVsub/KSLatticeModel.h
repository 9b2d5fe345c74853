// LatticeModel: the numerical core of one subsurface region, built from its KORVSUB block: the
// lattice with its inactive block zones and soils, the equilibrium of the chosen formulation,
// the flow variables, distributions, initial state, boundary set, sources and streaming. The
// subsurface sub-domain owns one, starts it once and steps it; it adds the outputs, the
// boundaries fed by 2D depths and the engine's time keeping around it.
//
// A step (the step loop of the sub-domain, after the updates of the 2D-depth boundaries):
// boundaries at the step's start time, sources, streaming, flow variables, equilibrium,
// collision.
#pragma once

#include "KORVsub/KSBoundary.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSFlowVariables.h"
#include "KORVsub/KSLattice.h"
#include "KORVsub/KSRestart.h"
#include "KORVsub/KSStreaming.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class RetentionCurve;
}

namespace KORVparse {
class IRicSub;
class IRretentionmodel;
class IRkorvSub;
class IRzoneSub;
}  // namespace KORVparse

namespace KORVsub {

class LatticeModel {
public:
  // The block has passed validation. Input errors of the set-up (polygon lists of unequal
  // length, a zone this build cannot apply, an unknown initial type, an initial head without a
  // positive saturation, boundary ranges outside the lattice) are reported at level 1.
  explicit LatticeModel(const KORVparse::IRkorvSub& block);
  ~LatticeModel();
  LatticeModel(const LatticeModel&) = delete;
  LatticeModel& operator=(const LatticeModel&) = delete;

  // Before the first step: the distributions of a hotstart (INITIAL "continue", its restart
  // file) or those of the initial state (its equilibrium with its gravity flux and the
  // non-equilibrium of its gradients), the cs_factor settled on that state, and a first update
  // of the flow variables. Returns the time the run starts at: startTime, or when it is
  // negative the hotstart's time or 0.
  //
  // cs_factor: the rest weight 1 - 7/3 slope / cs_factor of the equilibrium (the moment's
  // slope, Equilibrium3DQ15::momentSlope) must stay positive at every node, or the solution
  // diverges. A cs_factor given below 7/3 of the stiffest node's slope is an input error naming
  // the value that works; without one the model takes 3 times that slope (3 in the theta
  // formulation) and says so in the mixed one.
  double start(double startTime);
  // A hotstart that took its time from its file: the time of the run that file's state belongs
  // to (KSRestart.h), from which the run goes on; none otherwise. A hotstart goes on with the
  // cs_factor of the file's run unless the block gives one.
  const std::optional<double>& getContinuedRunTime() const { return continuedRunTime_; }
  // The clock that hotstart's state was counted on, from which its steps go on; none unless its
  // file keeps one (of version 4 on).
  const std::optional<RegionClock>& getContinuedClock() const { return continuedClock_; }
  // Whether the hotstart took its time from a file that keeps no run's time (of version 1, or in
  // the plain layout): beside a plane its state goes on at the Domain's start.
  bool continuesWithoutRunTime() const { return continuesWithoutRunTime_; }
  // Whether the run goes on from a restart file (INITIAL "continue").
  bool isHotstart() const;
  double getCsFactor() const { return 1.0 / csFactorInverse_; }
  // One step that begins at time.
  void step(double time);

  bool isThetaFormulation() const { return isThetaFormulation_; }
  double getTimeStep() const { return timeStep_; }
  double getThetaRange() const { return thetaRange_; }
  Lattice3DQ15& getLattice() { return *lattice_; }
  const Equilibrium3DQ15& getEquilibrium() const { return *equilibrium_; }
  FlowVariables& getFlowVariables() { return *flow_; }
  DistributionFunctions& getDistributions() { return *distributions_; }
  Boundary& getBoundary() { return *boundary_; }
  Sources& getSources() { return *sources_; }
  // The retention curve of the default soil.
  const Korvella::RetentionCurve* getDefaultRetention() const { return defaultCurve_; }

private:
  void buildLattice(const KORVparse::IRkorvSub& block);
  void placeSoils(const KORVparse::IRkorvSub& block);
  void buildBoundaries(const KORVparse::IRkorvSub& block);
  void addNonEquilibrium();
  // Settles cs_factor on the state of the saturations (i, j, k) of the computed nodes.
  template <typename Saturation>
  void settleCsFactor(Saturation saturation);
  void applyCsFactor(double csFactor);
  // The soil's retention curve, owned by the model.
  const Korvella::RetentionCurve* curveOf(const KORVparse::IRretentionmodel& model);
  // Whether the block zone's outline can be placed (an input error otherwise).
  static bool outlineFits(const KORVparse::IRzoneSub& zone);

  const KORVparse::IRicSub& initialBlock_;
  std::string regionName_;
  bool isThetaFormulation_ = true;
  double csFactorGiven_;  // KORVparse::IRparamSub::csFactorNotGiven without one
  double csFactorInverse_;
  std::optional<double> continuedRunTime_;
  std::optional<RegionClock> continuedClock_;
  bool continuesWithoutRunTime_ = false;
  double timeStep_;
  double thetaRange_;
  std::vector<std::unique_ptr<Korvella::RetentionCurve>> curves_;
  const Korvella::RetentionCurve* defaultCurve_ = nullptr;
  std::unique_ptr<Lattice3DQ15> lattice_;
  std::unique_ptr<Equilibrium3DQ15> equilibrium_;
  std::unique_ptr<FlowVariables> flow_;
  std::unique_ptr<DistributionFunctions> distributions_;
  std::unique_ptr<Boundary> boundary_;
  std::unique_ptr<Sources> sources_;
  std::unique_ptr<Streaming> streaming_;
};

}  // namespace KORVsub
