// KRv4_KORVMD_omp: the multi-domain simulation program. It takes the JSON model out of the
// runfile (-r), makes sure it describes a multi-domain model and hands it to the engine's
// runSimulation with the thread count (-n), the progress switch (-p) and the results file (-o).
//
// The sub-domain and coupling kinds that this build can run are those of registerEngineKinds
// (EngineKinds.h), registered before the run; a region of any other kind is refused before the
// run starts.
#include "KORVcore/MessageReporter.h"
#include "KORVrun/DomainKinds.h"
#include "KORVrun/ModelBridge.h"
#include "KORVrun/runSimulation.h"

#include "EngineKinds.h"
#include "KorvException.h"
#include "KorvellaMain.h"
#include "OutputFolder.h"
#include "SameFile.h"
#include "SimulationSchema.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace {

// " -> " line of a model that the engine cannot read: the runfile, the place in the model, the
// parser's code and its message.
[[noreturn]] void failReadingModel(const std::string& runfile,
                                   const KORVparse::InputParseError& error) {
  korv::fail("The model of the runfile '" + runfile + "' cannot be read" +
             (error.place.empty() ? std::string() : " at " + error.place) + " (error " +
             std::to_string(error.code) + "): " + error.message);
}

// Only 2D planes write a results file: what the other regions of the model write instead.
std::string filesInsteadText(const nlohmann::json& domain) {
  std::string text;
  if (domain.contains("KORVCHAIN_1D"))
    text += ", and its river chains write their results as text files into the run folder";
  if (domain.contains("KORVSUB"))
    text += ", and its subsurface regions write the files of their OUTPUT blocks into the run folder";
  return text;
}

class Simulator : public KorvellaMain {
public:
  using KorvellaMain::KorvellaMain;

protected:
  void addArguments() override {
    runfileArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "r", "runfile", "h5 file with model definition", true, "", "string");
    add(*runfileArg);
    progressArg =
        std::make_unique<TCLAP::SwitchArg>("p", "progress", "print simulation progress", false);
    add(*progressArg);
    outputArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "o", "output", "h5 file for storing results", false, "results.h5", "string");
    add(*outputArg);
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    const std::string runfile = runfileArg->getValue();
    const std::string output = outputArg->getValue();
    if (korv::namesSameFile(output, runfile))
      korv::fail("The results file '" + output + "' (-o) is the runfile '" + runfile +
                 "': writing the results would destroy the model. Please choose another -o.");
    const std::string text = h5io::readModelDefinition(h5io::openFile(runfile, h5io::ReadOnly));
    std::istringstream model(text);
    try {
      const nlohmann::json json = Korvella::parseJsonText(model);
      if (!json.contains(nlohmann::json::json_pointer("/SETUP/KORVMD")))
        korv::fail("The runfile does not define a KORVMD domain model.");
      const bool planes = json.contains(nlohmann::json::json_pointer("/SETUP/KORVMD/KORVPLANE_2D"));
      if (outputArg->isSet() && !planes)
        Korvella::getMessageReporter().report(
            2, "The results file '" + output + "' (-o) is not written: the model has no "
                   "KORVPLANE_2D region" + filesInsteadText(json["SETUP"]["KORVMD"]) + ".");
      // The planes' results are linked into it at the end of the run: its folder is checked now.
      if (planes) korv::requireOutputFolder(output, "results file");
      model.clear();
      model.seekg(0);
      Korvella::runSimulation(model, getThreadCount(), progressArg->getValue(), "./", output, "",
                              false);
    } catch (const KORVparse::InputParseError& error) {
      failReadingModel(runfile, error);
    }
  }

private:
  // Destroyed in the reverse order: -p, -o, -r.
  std::unique_ptr<TCLAP::ValueArg<std::string>> runfileArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
  std::unique_ptr<TCLAP::SwitchArg> progressArg;
};

}  // namespace

int main(int argc, char** argv) {
  korv::registerEngineKinds(Korvella::registeredKinds());
  int result = 0;
  {
    Simulator program("simulation", "KORVMD", "omp");
    program.schema = embeddedSchema(shortSimulationSchema);
    program.parse(argc, argv);
    result = program.run();
  }
  return result;
}
