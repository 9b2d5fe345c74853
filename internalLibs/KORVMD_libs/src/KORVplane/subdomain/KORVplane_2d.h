// KORVplane_2d: the plane sub-domain, one KORVPLANE_2D region of a multi-domain run computed on
// an unstructured mesh of triangles and quadrilaterals.
//
// initialize builds it from its block in a fixed order: scheme and time step, mesh, friction
// and turbulence, external sources, edge strings, edge fluxes, boundaries, reconstruction,
// start time, initial state and the outputs, which write the initial state (a set-up that
// stops earlier leaves no results file of the region).
// A MORPHOLOGY block adds, after the initial state, the bed-load grid, the sediment input and
// the bed-load calculus, and with SUSPENDED_LOAD the suspended load (a pollutant, or sediment
// that exchanges with the bed); GEOMETRY > MOVABLE_BED a bed moved by series; VEGETATION, before
// the morphology, plants that grow on the cells (KORVplane_2dVegetation.cpp). A BOUNDARY block
// that cannot be made stops it naming its type, string and region. A region whose INITIAL blocks
// continue from a results file takes up, once every object is made, what its boundaries,
// bed-load sources, bed perturbation, bed-load boundaries and sediment balance kept there, and
// once its outputs are initialized what they kept (their schedules and sums; KORVplane_2dStates.cpp),
// and its first step starts from the friction, gradients and eddy viscosity the earlier run's
// step ended with.
//
// runSteps runs the step loop on the calling thread: bookkeeping, boundary and source
// preparation are plain code, the passes of the calculus, the time step and the sediment are
// parallel loops (KORVcore/ParallelLoop.h), each ending when all its chunks are done, so a small
// plane runs without a team and the results do not depend on the threads. A failure ends the
// loop after the step and is raised after it, naming the region and the step. Series that
// follow the time (boundaries, sources, cycle, moving bed) are evaluated once per step before
// the time advances, and then the vegetation takes its water table, growth and uprooting. After
// the hydraulics the moving bed sets its nodes; in a suspension step the suspended load moves;
// in a bed-load step, or a suspension step that exchanges with the bed, the bed moves, whose cells
// and edges then take their new levels; every cycle_step + 1 steps the gravitational transport
// lets over-steep slopes fail. A step that reaches the time of the bed distortion (MORPHOLOGY >
// PARAMETER) first distorts the bed and brings its cells and edges to the new levels.
#pragma once

#include "KORVcoupling/CoupledPlane.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVcoupling/SubsurfaceInterfaces.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVroot/ControllerModelInterfaces.h"
#include "KORVrun/ProgressCallbacks.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {
class IRkorvplane;
class IRbndr2d;
class IRextsrc2d;
class IRic2d;
class IRinnerboundary2d;
}  // namespace KORVparse

namespace Korvella {
class BoundarySerie;
class Domain;
class NoFriction;
class RegionFailure;
class ResistanceCalc;
class SeriesList;
}  // namespace Korvella

namespace KorvPlane {

class AdvecDiffCalc;
class BedDistortion;
class Boundary;
class Element;
class Euler;
class ExternalSource;
class BoundaryMovingBed;
class Grid;
class GridV;
class InitialConditions;
class InputSMS;
class RiemSolver;
class SedCalc;
class SedInput;
class TransportGravity;
class Vegetation;
class SedParameters;
class StrongCoupling;
class TimeStep;
class DiffusiveFlux;
class WallFlux;
class PlaneOutputs;
struct OutputTime;
struct SharedSlope;

class KORVplane_2d : public Korvella::SubDomain,
                     public Korvella::PlaneMonitorModel,
                     public Korvella::CoupledPlane,
                     public Korvella::PlaneGridHolder,
                     public Korvella::RetentionCurveUser {
public:
  KORVplane_2d(Korvella::Domain* owner, Korvella::ProgressCallbacks callbacks);
  ~KORVplane_2d() override;

  void initialize(KORVparse::IRkorvplane& block);

  void runSteps(int n) override;
  void computeFirstTimeStep(int index) override;
  void finalize(double runSeconds) override;
  double getCurrentRunTime() const override;
  void setCurrentRunTime(double time) override;
  double getTimeStep() const override;
  // The next output time of the outputs the steps land on, or the end time.
  double getNextStop() const override;
  // The solutions of its results and restart file (none without an OUTPUT block).
  bool holdsRestart(double time) override;
  void setTimeStep(double step) override;
  double getEndTime() const override;
  void setEndTime(double time) override;
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override;
  bool isImplicit() const override;
  double getMinWaterDepth() const override { return minWaterDepth_; }
  void sendNetworkOutputs(double time, double dt) override;
  double getInitialTime() const override { return initialTime_; }
  std::optional<double> getContinuedFrom() const override { return continuedFrom_; }

  // What the controllers monitor: cells by mesh number, edge strings by name.
  const std::string& getRegionName() const override { return getSubDomainName(); }
  Korvella::PlaneMonitorElement* findElementByMeshNumber(int number) override;
  Korvella::PlaneMonitorEdgeString* findEdgeString(const std::string& name) override;

  // The mesh and the cells' coupled sources, for the lateral coupling.
  const Korvella::Node* findMeshNode(int number) const override;
  std::size_t getNumSides() const override;
  Korvella::PlaneSide getSide(std::size_t index) const override;
  Korvella::PlaneCellWater getCellWater(std::size_t cell) const override;
  Korvella::CouplingInterfaceHydr& addCoupledCellSource(std::size_t cell) override;

  Grid& getGrid() const { return *grid_; }
  // A subsurface region under the plane follows this grid; its retention curve serves the
  // plane's sediment parameters (false without them: no MORPHOLOGY block).
  const Grid* getPlaneGrid() const override { return grid_.get(); }
  bool useRetentionCurve(const Korvella::RetentionCurve& curve) override;
  // The bed load's grid and calculus; none without a MORPHOLOGY block.
  GridV* getBedloadGrid() const { return gridV_.get(); }
  SedCalc* getSedCalc() const { return sedCalc_.get(); }
  // The suspended load of a SUSPENDED_LOAD block; none without.
  AdvecDiffCalc* getSuspendedLoad() const { return suspendedLoad_.get(); }
  const SedParameters* getSedParameters() const { return sedParameters_.get(); }
  // The plants of a VEGETATION block; none without.
  Vegetation* getVegetation() const { return vegetation_.get(); }
  TimeStep& getTimeStepControl() const { return *timeStep_; }
  const std::vector<std::unique_ptr<Boundary>>& getBoundaries() const { return boundaries_; }
  const std::vector<std::unique_ptr<ExternalSource>>& getExternalSources() const { return externalSources_; }
  // The morphology's strong coupling (KPStrongCoupling.h) with `repetitions` repetitions of a
  // step; none without.
  void setStrongCoupling(int repetitions);
  const StrongCoupling* getStrongCoupling() const { return strongCoupling_.get(); }
  // The passes of the step loop over all calls (a repeated step counts each time).
  int getPasses() const { return passes_; }

private:
  void setupScheme(KORVparse::IRkorvplane& block);
  // Warns once when a CFL number other than the default lies above the smallest stable Courant
  // number of the cells.
  void warnAboveStableCourantNumber() const;
  void setupGeometry(KORVparse::IRkorvplane& block, const std::string& meshPath);
  void setupFriction(KORVparse::IRkorvplane& block);
  void setupExternalSources(KORVparse::IRkorvplane& block);
  void setupEdgeStrings(KORVparse::IRkorvplane& block);
  void setupFluxes(KORVparse::IRkorvplane& block);
  void setupBoundaries(KORVparse::IRkorvplane& block);
  void setupReconstruction(KORVparse::IRkorvplane& block);
  void setupInitialState(KORVparse::IRkorvplane& block);
  void continueFrom(const KORVparse::IRic2d& initial, double startTime);
  void setupMovingBed(KORVparse::IRkorvplane& block);
  void setupVegetation(KORVparse::IRkorvplane& block);
  void setupMorphology(KORVparse::IRkorvplane& block);
  void setupOutputs(KORVparse::IRkorvplane& block);
  // The region's objects that keep a state from one step to the next, each under its name: the
  // hydraulic boundaries and inner structures by their first string, the bed-load sources by
  // their place, the perturbation of the bed.
  struct StateHolder {
    std::string name;
    std::function<std::vector<double>()> kept;
    std::function<void(const std::vector<double>&)> takeUp;
  };
  // ... and the bed-load boundaries by their first string and the sediment balance.
  std::vector<StateHolder> objectStateHolders() const;
  // Those and the strong coupling's place in its cycle.
  std::vector<StateHolder> stateHolders() const;
  // The outputs that keep their schedule and what they sum, by PlaneOutputs::keptOutputs.
  std::vector<StateHolder> outputStateHolders() const;
  // What they keep now (those that keep something), for the results and restart file.
  KeptStates keptStates() const;
  // What a continued run's results file kept of the holders, read with the hydraulic state
  // (HYDRAULICS > INITIAL "continue"): the objects' once they are made, the outputs' once they
  // are initialized; a holder the file keeps nothing of starts anew.
  void continueKeptStates(const std::vector<StateHolder>& holders);
  // Where the time stands, for the outputs.
  OutputTime outputTime() const;
  std::unique_ptr<Boundary> makeBoundary(const KORVparse::IRbndr2d& block);
  std::unique_ptr<Boundary> makeInnerStructure(const KORVparse::IRinnerboundary2d& block);
  // The Domain's controlled series for the boundary or source of that name, borrowed onto the
  // stepped series; none without a controller.
  Korvella::BoundarySerie* controlledSerie(const std::string& name);
  Korvella::BoundarySerie* boundarySerie(const KORVparse::IRbndr2d& block);
  std::unique_ptr<ExternalSource> makeExternalSource(const KORVparse::IRextsrc2d& block);
  // A series over the rows of the file, evaluated every step; its messages name the file and
  // what reads it (`of`, as "boundary on the string 'in' (hydrograph)").
  Korvella::BoundarySerie* addSteppedSerie(const std::vector<std::vector<double>>& rows, const std::string& of,
                                           const std::string& file);

  void prepareFirstStep(Korvella::RegionFailure& failure);
  void step(int& counter, bool& stop, Korvella::RegionFailure& failure);
  // Whether a pass of the step failed (the failure of its passes kept, or one of its parts').
  bool stepFailed(const Korvella::RegionFailure& failure) const;
  // After a hydraulic or depth-only update: every boundary sums its edges' mass fluxes.
  void updateBoundaryDischarges(Korvella::RegionFailure& failure);
  // A boundary whose edge flux reached its velocity cap in the step ends the run, saying why.
  void failIfBoundariesBrokeDown(Korvella::RegionFailure& failure);
  // A wet cell that holds more sediment in suspension (of a suspended load exchanging with the
  // bed) than water ends the run, saying why.
  void failIfSuspensionBrokeDown(Korvella::RegionFailure& failure) const;
  // An outflow boundary whose section follows a movable bed within a few cells of the cell.
  const Boundary* movableOpenBoundaryNear(const Element& cell) const;
  // The sediment part of a step.
  void stepSediment(Korvella::RegionFailure& failure);

  std::unique_ptr<Grid> grid_;
  std::unique_ptr<InputSMS> meshReader_;
  std::unique_ptr<RiemSolver> riemannSolver_;
  std::unique_ptr<Euler> calculus_;
  std::unique_ptr<TimeStep> timeStep_;
  std::unique_ptr<Korvella::ResistanceCalc> friction_;
  std::unique_ptr<Korvella::NoFriction> noFriction_;
  std::unique_ptr<SedParameters> sedParameters_;
  std::unique_ptr<InitialConditions> initialCondition_;
  std::unique_ptr<StrongCoupling> strongCoupling_;
  std::unique_ptr<Korvella::SeriesList> steppedSeries_;
  // The flux of the mesh boundary's edges that no boundary takes (the inner edges take the
  // Riemann solver).
  std::unique_ptr<WallFlux> walls_;
  std::unique_ptr<DiffusiveFlux> diffusiveFlux_;
  std::vector<std::unique_ptr<Boundary>> boundaries_;
  std::unique_ptr<SharedSlope> sharedSlope_;  // read by the hydrographs and h-Q outflows
  std::vector<std::unique_ptr<ExternalSource>> externalSources_;
  std::unique_ptr<PlaneOutputs> outputs_;  // none without an OUTPUT block
  std::unique_ptr<BoundaryMovingBed> movingBed_;
  std::unique_ptr<Vegetation> vegetation_;
  std::unique_ptr<GridV> gridV_;
  std::unique_ptr<SedInput> sedInput_;
  std::unique_ptr<SedCalc> sedCalc_;
  std::unique_ptr<AdvecDiffCalc> suspendedLoad_;  // SUSPENDED_LOAD; none without
  std::unique_ptr<TransportGravity> gravity_;  // GRAVITATIONAL_TRANSPORT; none without
  int gravityInterval_ = 10;                   // its cycle_step
  std::unique_ptr<BedDistortion> distortion_;  // a positive distortion_time_interval; none without
  bool bedDistorted_ = false;                  // in this step, before its bookkeeping
  Korvella::ProgressCallbacks callbacks_;

  double minWaterDepth_ = 0.01;
  std::string outputPrefix_;
  bool firstRun_ = true;
  bool continuesAfterFirstStep_ = false;  // from a restart written after the first step
  // The time a continued run continues from, where its files go on (OutputTime); none: a new run.
  std::optional<double> continuedFrom_;
  bool frictionValuesContinued_ = false;  // the cells' friction values of that restart's last step
  // What the objects kept in that results file (continueFrom), until they are made and take it up.
  KeptStates continuedStates_;
  std::string continuedStatesFile_;
  bool grainFriction_ = false;
  bool bedMoves_ = false;  // MORPHOLOGY or MOVABLE_BED: boundary sections follow the bed
  bool turbulenceOn_ = false;
  bool algebraicTurbulence_ = false;
  double turbulenceFactor_ = 1.0;
  double nextOutputTime_ = 1e15;
  double timeToNextOutput_ = 1e15;
  double initialTime_ = 0.0;
  int passes_ = 0;
  int gravityStepCounter_ = 0;
};

}  // namespace KorvPlane
