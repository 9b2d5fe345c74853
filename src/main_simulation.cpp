// The 2D high-performance simulation program. One source, built per backend (OpenMP or
// sequential parallel loops, chosen by KORV_BACKEND_SEQUENTIAL) and per precision (the
// simulation library the program links).
#include "KORVdomain.h"

#include "DefinitionText.h"
#include "KorvException.h"
#include "KorvellaMain.h"
#include "SameFile.h"
#include "SimulationSchema.h"
#include "parloop/Runtime.h"

#include <memory>
#include <string>

namespace {

#ifdef KORV_BACKEND_SEQUENTIAL
constexpr parloop::Backend backend = parloop::Backend::Sequential;
constexpr const char* backendLabel = "sequential";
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
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    const std::string runfile = runArg->getValue();
    const std::string output = outputArg->getValue();
    if (resultsAreRunfile(output, runfile)) {
      korv::failedCondition("this->outputArg->getValue() != this->runArg->getValue()",
                            "runfile <" + runfile + "> cannot be equal to output <" + output + "> ", "main_simulation",
                            __LINE__);
    }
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
};

}  // namespace

int main(int argc, char** argv) {
  parloop::setBackend(backend);
  int result = 0;
  {
    KorvellaSimulation program("simulation", "KORVHPC", backendLabel);
    program.schema = embeddedSchema(fullSimulationSchema);
    program.parse(argc, argv);
    result = program.run();
  }
  return result;
}
