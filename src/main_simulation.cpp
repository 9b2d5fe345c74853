// The 2D high-performance simulation program. One source, built per backend and per precision
// (the simulation library the program links). The backend: OpenMP or sequential parallel loops
// (KORV_BACKEND_SEQUENTIAL); the CUDA device (KORV_BACKEND_CUDA), with the data-series loops on
// the host in block-and-colour order (KORV_BACKEND_CUDA_MIXED_OPENMP) or in element order
// (KORV_BACKEND_CUDA_MIXED_SEQUENTIAL); or, for tests only, the emulated device
// (KORV_BACKEND_EMULATED_DEVICE), whose option --mixed runs as the block-and-colour mixed
// programs do.
#include "KORVdomain.h"

#include "DefinitionText.h"
#include "KorvException.h"
#include "KorvellaMain.h"
#include "OutputFolder.h"
#include "SameFile.h"
#include "SimulationSchema.h"
#include "parloop/EmulatedDevice.h"
#include "parloop/Runtime.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

#if defined(KORV_BACKEND_SEQUENTIAL)
constexpr parloop::Backend backend = parloop::Backend::Sequential;
constexpr const char* backendLabel = "sequential";
#elif defined(KORV_BACKEND_CUDA)
constexpr parloop::Backend backend = parloop::Backend::Device;
constexpr const char* backendLabel = "cuda";
constexpr parloop::MixedHostLoops mixedForm = parloop::MixedHostLoops::Off;
#elif defined(KORV_BACKEND_CUDA_MIXED_OPENMP)
constexpr parloop::Backend backend = parloop::Backend::Device;
constexpr const char* backendLabel = "cuda-OpenMP";
constexpr parloop::MixedHostLoops mixedForm = parloop::MixedHostLoops::BlockAndColour;
#elif defined(KORV_BACKEND_CUDA_MIXED_SEQUENTIAL)
constexpr parloop::Backend backend = parloop::Backend::Device;
constexpr const char* backendLabel = "cuda-sequential";
constexpr parloop::MixedHostLoops mixedForm = parloop::MixedHostLoops::ElementOrder;
#elif defined(KORV_BACKEND_EMULATED_DEVICE)
constexpr parloop::Backend backend = parloop::Backend::Device;
constexpr const char* backendLabel = "cuda (emulated device)";
#else
constexpr parloop::Backend backend = parloop::Backend::OpenMP;
constexpr const char* backendLabel = "OpenMP";
#endif

// Whether the results file of `output` (its name cut after ".h5") is the runfile itself.
bool resultsAreRunfile(const std::string& output, const std::string& runfile) {
  const std::string results = output.find(".h5") == std::string::npos ? output : model::truncateAfterH5Extension(output);
  return korv::namesSameFile(results, runfile);
}

class KorvellaSimulation : public KorvellaMain {
public:
  using KorvellaMain::KorvellaMain;

protected:
  void addArguments() override {
    runArg = std::make_unique<TCLAP::ValueArg<std::string>>("r", "runfile", "h5 file with model definition", true,
                                                            "", "string");
    progressArg = std::make_unique<TCLAP::SwitchArg>("p", "progress", "print simulation progress", false);
    debugArg = std::make_unique<TCLAP::SwitchArg>("d", "debug", "print IDs showing numerical issues", false);
    outputArg = std::make_unique<TCLAP::ValueArg<std::string>>("o", "output", "h5 file for storing results", false,
                                                               "results.h5", "string");
    add(*runArg);
    add(*progressArg);
    add(*debugArg);
    add(*outputArg);
#ifdef KORV_BACKEND_EMULATED_DEVICE
    mixedArg = std::make_unique<TCLAP::SwitchArg>("", "mixed", "run the data-series loops on the host", false);
    add(*mixedArg);
#endif
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    const std::string runfile = runArg->getValue();
    const std::string output = outputArg->getValue();
    if (resultsAreRunfile(output, runfile))
      korv::fail("The results file '" + output + "' (-o) is the model-definition file '" + runfile +
                 "': writing the results would destroy the model. Please choose another -o.");
    korv::requireOutputFolder(output, "results file");
#ifdef KORV_BACKEND_EMULATED_DEVICE
    if (mixedArg->getValue()) parloop::setMixedHostLoops(parloop::MixedHostLoops::BlockAndColour);
#endif
    struct Release {
      ~Release() { simulation::KORVdomain::releaseInstance(); }
    } release;
    simulation::KORVdomain& domain = simulation::KORVdomain::getInstance(getConfigurationFile(), runfile);
    if (!getArchive().empty()) {
      domain.restoreArchive(getArchive());
      return;
    }
    domain.setThreadCount(getThreadCount());
    domain.initialize(getLogLevel(), progressArg->getValue(), debugArg->getValue(), output);
    domain.run();
  }

private:
  std::unique_ptr<TCLAP::ValueArg<std::string>> runArg;
  std::unique_ptr<TCLAP::SwitchArg> progressArg;
  std::unique_ptr<TCLAP::SwitchArg> debugArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
#ifdef KORV_BACKEND_EMULATED_DEVICE
  std::unique_ptr<TCLAP::SwitchArg> mixedArg;
#endif
};

#ifdef KORV_BACKEND_EMULATED_DEVICE
// What the emulated device launched, one line per loop, for the tests of the launch forms.
void printDeviceLaunches() {
  for (const auto& [loop, launches] : parloop::emulatedDevice().launches()) {
    std::cout << " -> device loop " << loop << ": " << launches.calls << " calls, " << launches.launches
              << " launches, widest call " << launches.widestCall << ", "
              << (launches.throughMaps ? "through maps" : "direct") << '\n';
  }
}
#endif

}  // namespace

#if defined(KORV_BACKEND_CUDA) || defined(KORV_BACKEND_CUDA_MIXED_OPENMP) || defined(KORV_BACKEND_CUDA_MIXED_SEQUENTIAL)
// Asks the driver of a laptop with two GPUs for the discrete one.
extern "C" {
__attribute__((visibility("default"))) int NvOptimusEnablementCuda = 1;
}
#endif

int main(int argc, char** argv) {
  parloop::setBackend(backend);
#if defined(KORV_BACKEND_CUDA) || defined(KORV_BACKEND_CUDA_MIXED_OPENMP) || defined(KORV_BACKEND_CUDA_MIXED_SEQUENTIAL)
  parloop::setMixedHostLoops(mixedForm);
#elif defined(KORV_BACKEND_EMULATED_DEVICE)
  parloop::registerDeviceStart(&parloop::startEmulatedDevice);
#endif
  int result = 0;
  {
    KorvellaSimulation program("simulation", "KORVHPC", backendLabel);
    program.schema = embeddedSchema(fullSimulationSchema);
    program.parse(argc, argv);
    result = program.run();
  }
#ifdef KORV_BACKEND_EMULATED_DEVICE
  if (result == 0) printDeviceLaunches();
#endif
  return result;
}
