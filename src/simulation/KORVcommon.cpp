/*
 * Builds and tears down the object behind a simulation run. The constructor composes the model
 * from the runfile and takes the wanted outputs from the configuration file; initialize then
 * starts the runtime and declares sets, maps and data in that order, followed by parameters, load
 * checks and output arrays. The lookups at the end read the handle tables, so they are of use only
 * once the declarations are done.
 */
#include "KORVcommon.h"

#include "ExecutionPlan.h"
#include "FileFailures.h"
#include "KORVdomain.h"
#include "launch/LoadChecks.h"

#include "Factory.h"
#include "catalogue/Catalogue.h"
#include "dataio/JSONReader.h"
#include "h5io/ModelDefinition.h"
#include "kernels/Parameters.h"
#include "parloop/Runtime.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace simulation {

KORVcommon::KORVcommon(const std::string& configurationFile, const std::string& runfileName)
    : runfileName_(runfileName) {
  // Composing and assembling run inside the same wrapper as the opening, so an HDF5 failure in
  // those steps carries this context too.
  withFileContext("Opening the setup output file failed: ", [&] {
    runfile = h5io::openFile(runfileName, h5io::ReadOnly);
    // The model always comes from the command file stored in the runfile, whatever the
    // runfile is called (dots in folder names included).
    std::cout << " -> composing the model from archive" << std::endl;
    std::unique_ptr<api::IModel> composed =
        model::Factory::createModelFromCommandFile(h5io::readModelDefinition(*runfile));
    // Assembled while still local: if this throws, model_ stays empty.
    composed->assemble();
    model_ = std::move(composed);
    reader = std::make_unique<dataio::JSONReader>(configurationFile);
    model_->defineOutputs(reader->getStringVector("SIMULATION/OUTPUT", std::vector<std::string>{}));
  });
}

KORVcommon::~KORVcommon() {
  // The runtime exits only if it was started, and before the model and the buffers go.
  if (runtimeStarted_) parloop::exit();
  model_.reset();
  plans.clear();
  for (void* buffer : ownedBuffers) std::free(buffer);
}

void KORVcommon::setThreadCount(int requested) {
  if (parloop::backend() == parloop::Backend::OpenMP) {
    // A request above the OpenMP maximum is cut to it: 16 asked with 8 available gives 8.
    threadCount_ = std::min(requested, omp_get_max_threads());
    parloop::setThreadCount(threadCount_);
    std::cout << " -> running on " << threadCount_ << " threads" << std::endl;
  } else if (requested > 1) {
    std::cout << " -> no parallel run!" << std::endl;
  }
}

void KORVcommon::initialize(int logLevel, bool progress, bool debug, const std::string& outputFileName) {
  logLevel_ = logLevel;
  progress_ = progress;
  kernels::G_Debug = debug ? 1 : 0;
  if (debug) std::cout << " -> DEBUG MODE ACTIVATED" << std::endl;

  // Tested before parloop::init, so a refusal here leaves no runtime to shut down.
  checkTimeSettings();
  parloop::init(logLevel);
  // Set at once, so that the destructor ends the runtime even when a later loading step throws.
  runtimeStarted_ = true;

  readKernelPlanRows();
  warnOfAFloodTrackingStepLongerThanTheRun();
  checkLaunchesAvailable();
  declareSets();
  declareMaps();
  collectOptionalData();

  // A start time of 0 is a new run. A later one calls prepareRerun before the data are declared
  // and skips createResultsFile below.
  const bool rerun = getStartTime() > 0.0;
  if (rerun) prepareRerun(outputFileName, getStartTime());
  declareData(rerun);
  declareCellFixedBed();
  declareHydraulicWorkArrays();
  checkActiveKernels();
  loadParameters();
  // The kernels' own checks need the data and the parameters. A model that cannot run must
  // not replace an earlier results file, so everything is checked before it is created.
  runLoadChecks(static_cast<const KORVdomain&>(*this));
  if (!rerun) createResultsFile(outputFileName);
  collectOutputData();
  if (rerun) warnAboutTrackedOutputs();
  allocateVariables();
  parloop::diagnosticOutput(std::cout);
}

parloop::Set* KORVcommon::set(model::SetID id) const {
  const auto found = setHandles.find(id);
  KORV_ASSERT(found != setHandles.end(), "simulation/KORVcommon",
              "set <" + std::to_string(static_cast<int>(id)) + "> is not declared");
  return found->second;
}

parloop::Map* KORVcommon::map(model::MapID id) const {
  const auto found = mapHandles.find(id);
  KORV_ASSERT(found != mapHandles.end(), "simulation/KORVcommon",
              "map <" + std::to_string(static_cast<int>(id)) + "> is not declared");
  return found->second;
}

// Absence is a normal answer here, so callers must test for null before using the array.
parloop::Dat* KORVcommon::dat(model::DataID id) const {
  const auto found = datHandles.find(id);
  return found == datHandles.end() ? nullptr : found->second;
}

parloop::Dat* KORVcommon::enumerator(model::SetID id) const {
  const auto found = enumeratorHandles.find(id);
  return found == enumeratorHandles.end() ? nullptr : found->second;
}

const char* KORVcommon::kernelName(model::KernelID id) const {
  return model::KernelProps().at(id).name.c_str();
}

}  // namespace simulation
