// StrongCoupling: the morphology's strong coupling of a plane sub-domain (MORPHOLOGY >
// PARAMETER strong_coupling "on"): a step is computed strong_coupling_iter + 1 times from the
// state it began with, so that the bed change of its last computation enters its hydraulics,
// and the step after it once; then the next step is saved again.
//
// The step loop asks beginStep at the start of every pass, before the time advances. With n
// repetitions and the pass counter k:
//   save pending  saves the state, k = 1; the step is computed
//   k > n         k = 0, save pending; the following step is computed once, unsaved
//   otherwise     restores the state and turns the step counter back, k = k + 1
// so a cycle has n + 2 passes and only the last computation of the repeated step stays.
//
// What is saved is everything a step changes of the region: every cell's state, start state,
// friction values and wet flag, lowest bed, suspended load with the water of its last update,
// bed-load record and bend, and plants; the elevation of every mesh node; every control
// volume's state, active layer and soil; the "mdpm" edges' upper concentrations and parcels;
// the clock (TimeStep::Kept); the region's objects that keep a state from one step to the
// next (boundaries, sources, the bed-load boundaries' and the sediment balance's volumes, the
// bed perturbation) and the plants' schedules. A repeated pass so starts from that state
// exactly: the balances and what the objects book count a step once.
//
// The bed change enters the hydraulics halfway: around the hydraulics of a repeated pass
// (aroundHydraulics) the mesh nodes stand at the saved elevation plus half the change of the
// step's last computation, the cells' depths are the saved ones and their water surfaces the
// saved ones raised by half the change at their centres (the water of the step's start, no
// more); the bed then goes back to the saved one, from which the pass's bed update moves it.
//
// A continued run goes on with the cycle where the run it continues stood at its output (the
// outputs write only a step that stays: after the last repetition, or after the step computed
// once): keptState says which pass comes next.
#pragma once

#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KORVroot/BedloadContrVol.h"

#include <functional>
#include <vector>

namespace KorvPlane {

class Grid;
class GridV;

class StrongCoupling {
public:
  // A part of the region beside its cells, bed and clock that a step changes: what it keeps and
  // how it takes that back.
  struct Part {
    std::function<std::vector<double>()> keep;
    std::function<void(const std::vector<double>&)> takeBack;
  };

  StrongCoupling(Grid& grid, GridV* bedloadGrid, TimeStep& timeStep, int repetitions);
  // The plants (none without) and the region's other parts, saved and restored with the rest.
  void keepAlso(Vegetation* vegetation, std::vector<Part> parts);

  // At the start of a pass, before the time advances: saves the state (the step is then
  // computed), restores it and turns stepCounter back to repeat the step, or, after the last
  // repetition, lets one step pass unsaved.
  void beginStep(int& stepCounter, int& stepsSinceGravitationalTransport);
  // Before the hydraulics of a pass (true) and after them (false): the bed of a repeated pass
  // halfway to where the step's last computation left it, and back. Nothing in other passes.
  void aroundHydraulics(bool before);
  // Whether the step begun last stays (the last repetition and the step after it), so that
  // outputs write only what stays and a call of the step loop ends only there.
  bool resultSurvives() const { return repetition_ == 0 || repetition_ > repetitions_; }
  // Whether the next pass computes the step begun last again.
  bool repeatsNext() const { return !savePending_ && repetition_ <= repetitions_; }
  int getRepetitions() const { return repetitions_; }
  // The passes so far that computed a step again.
  int getRepeatedPasses() const { return repeatedPasses_; }

  // Which pass comes next after a step that stays, for a continued run: {1} the step after the
  // last repetition, computed once; {0} a step that is saved. Any other state is an error
  // saying so.
  std::vector<double> keptState() const;
  void takeUpState(const std::vector<double>& state);

private:
  void save();
  void restore();
  // Every node at `elevations` (those of the nodes), the cells and edges following.
  void placeBed(const std::vector<double>& elevations);

  struct CellRecord {
    ConsVar state;
    StartState start;
    double centreElevation;
    double lowestBedElevation;
    double frictionCoefficient;
    double roughness;
    double waterVolume;
    std::uint8_t frictionLaw;
    std::uint8_t fullyWet;
  };
  struct ControlVolumeRecord {
    ConsVarV state;
    SoilDescription soil;
    Korvella::BedloadContrVol::State activeLayer;
  };

  Grid* grid_;
  GridV* bedloadGrid_;  // may be absent
  TimeStep* timeStep_;
  Vegetation* vegetation_ = nullptr;
  std::vector<Part> parts_;
  int repetition_ = 0;
  int repetitions_;
  bool savePending_ = true;
  int savedGravityCounter_ = 1;
  int repeatedPasses_ = 0;
  bool repeating_ = false;  // the pass begun last computes the step again

  TimeStep::Kept clock_{};
  std::vector<CellRecord> cells_;
  std::vector<double> eddyViscosities_;  // empty without turbulence
  std::vector<ConsVarSusp> suspended_;   // of the cells with a suspended load, in cell order
  std::vector<double> suspensionWater_;
  std::vector<double> sedimentRecords_;  // of the cells with a bed-load record, in cell order
  std::vector<TmpVarElemVegetation> plants_;
  Vegetation::Kept schedules_{};
  std::vector<SuspensionGuinot> edgeParcels_;  // of the edges with an "mdpm" record, in edge order
  std::vector<double> nodeElevations_;
  std::vector<double> halfwayElevations_;  // of a repeated pass: saved + half the last change
  bool bedMoved_ = false;                  // in the step's last computation
  std::vector<ControlVolumeRecord> controlVolumes_;
  std::vector<std::vector<double>> partStates_;
};

}  // namespace KorvPlane
