// KORVcommon: the simulation object of the 2D high-performance simulation programs.
//
// It owns everything one run needs: the simulation configuration (reader), the model-definition
// file (runfile) and the model composed from it, the handles of the sets, maps and data arrays
// declared to the parallel-loop runtime (keyed by catalogue identifier), the kernel table, the
// execution plans, the time-loop state and the bookkeeping of the results file.
//
//   initialize  loads the runfile: set sizes, maps (every entry checked against its target
//               set), data arrays, parameters; creates the results file, or restores the state
//               stored at the start time of a re-run; refuses a model whose planned kernels
//               lack a launch function or whose active kernels lack a map or required array.
//   run         the time loop: every due kernel once per step in ascending identifier order,
//               outputs on the output grid, tracked outputs at the end, Ctrl+C and SIGTERM
//               honoured; a state that is no longer finite at an output ends the run.
//
// Launch functions (LaunchRegistry.h) see the domain through the public part: the time-loop
// state fields and the handle lookups. Every failure prints its own " -> " line(s) on the error
// stream and throws KorvException. KORVdomain (KORVdomain.h) is the concrete, single instance.
#pragma once

#include "FileFailures.h"
#include "ISimulation.h"

#include "IModel.h"
#include "dataio/ICommandFileReader.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "parloop/Declarations.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simulation {

class ExecutionPlan;

class KORVcommon : public api::ISimulation {
public:
  KORVcommon(const std::string& configurationFile, const std::string& runfileName);
  ~KORVcommon() override;
  KORVcommon(const KORVcommon&) = delete;
  KORVcommon& operator=(const KORVcommon&) = delete;

  void restoreArchive(const std::string& archiveFileName) override;
  void setThreadCount(int requested) override;
  void initialize(int logLevel, bool progress, bool debug, const std::string& outputFileName) override;
  void run() override;

  // Time-loop state. Launch functions read it; time-step kernels lower `timeStep` (and clear
  // `firstStepPending` when they first set it), particle kernels own the particle fields.
  double currentTime = 0.0;        // simulation time at the start of the current step [s]
  double timeStep = 0.0;           // step of the current step [s]
  double initialTimeStep = 0.0;    // SIMULATION/TIMESTEP/init
  bool firstStepPending = true;
  std::int32_t stepCounter = 0;    // completed steps
  // The hydraulic CFL limit of the current step: the time-step kernel starts gathering it, the
  // flux kernels lower it where they read the cell states, the update turns it into timeStep.
  bool hydraulicLimitPending = false;
  double hydraulicLimit = 0.0;
  // The step whose water fluxes are final, and the loops waiting for them (launch/HydraulicTimeStep.h).
  std::int32_t hydraulicFluxesSettled = -1;
  // The step whose cells' flux sums (hydCellBalances) are those of its settled fluxes: none was
  // scaled after the sums.
  std::int32_t hydraulicBalancesSummed = -1;
  std::vector<std::function<void()>> waitingForHydraulicFluxes;
  double particleTimeStep = 0.0;
  double particleNextTime = 0.0;
  std::int32_t particleSteps = 0;        // steps of the particle module so far
  std::int32_t activeParticleCount = 0;  // leading particle rows that a shift keeps
  std::int32_t injectionCount = 0;       // fresh rows of the running injection
  double injectionRemainder = 0.0;       // particles owed to (or by) later injections
  std::int64_t nextParticleId = -1;      // id offset of the next injection; -1 before the first

  // Handles for the launch functions. set and map fail for an identifier that was not
  // declared; dat gives null for an optional or absent array; enumerator gives null unless the
  // run is in debug mode.
  parloop::Set* set(model::SetID id) const;
  parloop::Map* map(model::MapID id) const;
  parloop::Dat* dat(model::DataID id) const;
  parloop::Dat* enumerator(model::SetID id) const;
  // Per cell of CellsAll the level of its fixed bed (FixBedEl through CellsFix), where a cell has
  // none kernels::noFixedBed: built once at load in a model with a fixed bed, else null.
  parloop::Dat* cellFixedBed() const { return cellFixedBed_; }
  // Work arrays of the hydraulic step per cell of CellsAll, declared at load with the cells: the
  // values its edges read (kernels/hydraulics/CellValues.h), its outflow factor and the sums of
  // its fluxes (kernels/hydraulics/OutflowLimit.h).
  parloop::Dat* hydCellValues() const { return hydCellValues_; }
  parloop::Dat* outflowFactors() const { return outflowFactors_; }
  parloop::Dat* hydCellBalances() const { return hydCellBalances_; }
  // The catalogue name of a kernel, under which its loops are timed.
  const char* kernelName(model::KernelID id) const;
  api::IModel& getModel() const { return *model_; }
  int getLogLevel() const { return logLevel_; }
  // The kernels that will run: planned in the runfile and launchable, in ascending identifier.
  std::vector<model::KernelID> activeKernelIds() const;
  // Whether a re-run took the array from its results file: its state goes on from there, and
  // the once-run initialisations leave it as the earlier run left it.
  bool restoredFromResults(model::DataID id) const;

  // Read after initialize: what is written at every output time and once at the end.
  const std::vector<model::DataID>& getResultDataIds() const { return resultDataIds; }
  const std::vector<model::DataID>& getTrackedDataIds() const { return trackedDataIds; }

protected:
  // Ascending kernel identifier -> launch bound to the concrete domain; filled by KORVdomain.
  std::map<model::KernelID, std::function<void()>> kernelTable;

private:
  // Loading (ModelLoading.cpp, DataDeclaration.cpp).
  void checkLaunchesAvailable();
  void declareSets();
  parloop::Dat* declareEnumerator(api::ISet& set);
  void declareMaps();
  void collectOptionalData();
  void declareData(bool restart);
  parloop::Dat* declareDerivedData(api::IData& data);
  void declareCellFixedBed();
  void declareHydraulicWorkArrays();
  // origin: where the values come from, as checkStoredValues names it.
  parloop::Dat* declareStoredData(h5io::Dataset& dataset, api::IData& data, const std::string& name,
                                  const std::string& origin = "model-definition data");
  void collectOutputData();
  void loadParameters();
  // Warns of a temperature module whose start lies at or after SIMULATION/TIME/end.
  void warnOfATemperatureStartAfterTheEnd(double start) const;
  void allocateVariables();
  void checkActiveKernels() const;

  // Results file (ResultsFile.cpp, Rerun.cpp, DataDeclaration.cpp).
  // The run's results file, named by the output option: its folder must take files (else the
  // run ends before it has changed anything there), and the run claims it.
  void takeOutputFile(const std::string& outputOption);
  void createResultsFile(const std::string& outputOption);
  h5io::File newResultsFile();
  void copySetData(api::IData& data, h5io::File& results);
  void copyToResults(const std::string& path, const std::string& type, h5io::File& results);
  void copyResultParameters(h5io::File& results);
  void prepareRerun(const std::string& outputOption, double startTime);
  // What a new run copies of the runfile's data into its results file for its readers: the mesh
  // and the static data of the outputs, ascending.
  std::vector<model::DataID> copiedDataIds() const;
  // The paths of the cell topology and the node coordinates.
  std::vector<std::string> meshPaths() const;
  // The geometry digest (GeometryDigest.h) of the mesh the runfile holds: its cell topology and
  // node coordinates as stored, which the results file keeps at its root and a re-run compares.
  std::string meshDigest() const;
  // A results file whose digest is not the runfile's mesh's is refused naming both.
  void checkRerunMesh(const h5io::File& results) const;
  // The copies of the model in the results file (the mesh, the outputs' static data, their set
  // sizes), which its readers take for the model's: each read whole, so that a damaged one is
  // refused naming the dataset; in a file that holds its run's mesh digest, the mesh's also
  // compared with the runfile's, on which the re-run computes. (The parameters the results keep
  // every run writes anew from its runfile.) h5io failures pass; a mesh copy of other values fails.
  void checkModelCopies(const h5io::File& results) const;
  void warnAboutTrackedOutputs() const;
  // What the time loop carries from step to step beyond the arrays (LoopState.cpp): written
  // with every output, read back by a re-run from the output it starts at (where the file
  // keeps it) and taken up when its plans and counters are set.
  void writeLoopState(double t, h5io::File& results) const;
  void readLoopState(const h5io::File& results, std::int32_t index);
  // Why a stored plan row (kernel, first, last and next event) makes no sense for this re-run;
  // empty when it does.
  std::string storedPlanFault(const double* plan) const;
  // How far ahead of the time the particles' next step can lie: twenty of the runfile's largest
  // steps (one particle step is at most ten hydraulic ones); unbounded without that parameter.
  double particleLeadBound() const;
  void continuePlans();
  void continueParticleCounters();
  bool hasParticles() const;
  h5io::File openResultsFile() const;
  // Reports a results file the disk did not take as a failed write, not at its next opening.
  void flushResultsFile(const h5io::File& results) const;
  // Runs step on the results file: its h5io failure is said with the context naming the file,
  // action + " the results file '<name>' failed: " ("Writing the output to").
  template <typename Step>
  decltype(auto) onResultsFile(const std::string& action, Step&& step) const {
    return withFileContext(action + " the results file '" + outputFileName_ + "' failed: ", outputFileName_,
                           std::forward<Step>(step));
  }
  // Every output time: the arrays of resultDataIds at outputIndex, then the tracked outputs.
  void writeOutputs(double t, h5io::File& results);
  // The tracked outputs (the flood-tracking record) as they stand, at index 0 with t 0, which
  // their readers read: at every output, in its flush, so that a run killed later leaves them
  // as at its last output, and once more at the end of the run when it went on after that. Where
  // the array is also kept with every output, the output `record` just written holds it, and
  // index 0 is a view of that dataset (h5io::writeView) instead of a second copy.
  void writeTrackedOutputs(h5io::File& results, std::optional<std::int32_t> record);
  void checkFiniteState(double t) const;
  // The highest bed and the highest water of the start, which checkWaterLevels measures from.
  void noteStartLevels();
  // Water standing far above both (runawayRise in RealArrays.cpp) ends the run naming the cell:
  // the flow broke down (an inflow far beyond what the outflows pass, an outflow that lets
  // nothing out), and the water would only go on rising.
  void checkWaterLevels(double t) const;
  // Where the inner edges' step limit is smallest: "element <n> at (x, y) limits the step to ..."
  // (empty without inner edges).
  std::string stepLimitPlace() const;
  // "element <n> at (x, y)" (without coordinates when the cells' centres are not loaded).
  std::string cellPlace(int cell) const;
  void writeOutput(double t, model::DataID id, std::int32_t index, h5io::File& results);

  // Time loop (TimeLoop.cpp).
  double getStartTime() const;
  void checkTimeSettings() const;
  void readKernelPlanRows();
  // Warns of a flood-tracking interval longer than the run: the map holds the start only.
  void warnOfAFloodTrackingStepLongerThanTheRun() const;
  void setupKernelPlans(double startTime);
  void reportProgress(double interval, std::int64_t clockStart, double step) const;

  struct PlanRow {
    model::KernelID id;
    double start;
    double interval;
    double end;
  };

  std::unique_ptr<api::ICommandFileReader> reader;
  std::optional<h5io::File> runfile;
  std::string runfileName_;
  std::string outputFileName_;
  int threadCount_ = 1;
  std::map<model::KernelID, std::unique_ptr<ExecutionPlan>> plans;
  std::vector<PlanRow> planRows;
  std::int32_t outputIndex = 0;
  std::vector<model::DataID> optionalDataIds;
  // Of those, the arrays a re-run took from the results file (a file written before an array
  // was kept lacks it: that one comes from the runfile).
  std::vector<model::DataID> restoredDataIds;
  // What a re-run found of the loop's state at its start: the plans by kernel (first, last and
  // next event) and the particle module's counters (steps, next particle time, kept rows, next
  // id, remainder); empty for a new run or a file written before it kept them.
  struct StoredPlan {
    double start, end, next;
  };
  std::map<model::KernelID, StoredPlan> storedPlans;
  std::vector<double> storedParticleCounters;
  std::unique_ptr<api::IModel> model_;
  int logLevel_ = 0;
  std::map<model::VariableID, std::vector<std::int32_t>> intVariables;
  std::map<model::VariableID, std::vector<double>> realVariables;
  std::vector<void*> ownedBuffers;
  bool runtimeStarted_ = false;

  std::map<model::SetID, parloop::Set*> setHandles;
  std::map<model::MapID, parloop::Map*> mapHandles;
  std::map<model::DataID, parloop::Dat*> datHandles;
  std::map<model::SetID, parloop::Dat*> enumeratorHandles;
  parloop::Dat* cellFixedBed_ = nullptr;
  parloop::Dat* hydCellValues_ = nullptr;
  parloop::Dat* outflowFactors_ = nullptr;
  parloop::Dat* hydCellBalances_ = nullptr;

  double highestBed_ = 0.0, highestStartWater_ = 0.0;
  bool progress_ = false;
  std::int32_t progressSteps = 100;
  std::vector<model::DataID> resultDataIds;
  std::vector<model::DataID> trackedDataIds;
  // The time whose state the tracked outputs in the results file hold.
  std::optional<double> trackedAt_;
};

}  // namespace simulation
