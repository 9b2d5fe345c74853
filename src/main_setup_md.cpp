// KRv4_KORVMD_setup: the setup stage of a multi-domain model. It checks that the command file
// (-f) holds SETUP/KORVMD, runs the engine's input checks on it as KRv4_KORVMD_omp would (the
// command tree rebuilt and validated, with the files it names read from the working folder: the
// geometry and mesh files, series, the checks between regions, a river chain's continued bed
// against its restarts' times), and stores the whole command
// file, as one-line JSON with its keys in order, in the runfile (-o) at ".config/model", from
// which KRv4_KORVMD_omp rebuilds the command tree. Nothing else is stored. A model that fails
// the checks ends the program with their report and exit code 1, and no runfile is written.
//
// The runfile is written under "<name>.partial" and renamed at the end (setup::PendingFile), so
// a failed run leaves no runfile that looks complete.
#include "KorvellaMain.h"
#include "OutputFolder.h"

#include "KORVchain/outputs/KCContinuedBed.h"
#include "KORVrun/runSimulation.h"

#include "KorvException.h"
#include "dataio/JSONReader.h"
#include "model/ModelDefinitionFile.h"
#include "setup/PendingFile.h"
#include "setup/SetupSchema.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace {

class KorvellaSetup : public KorvellaMain {
public:
  KorvellaSetup() : KorvellaMain("setup", "KORVMD", "setup") {}

  // Whether the -f file holds SETUP/KORVMD.
  bool isMultiDomain() const {
    const dataio::JSONReader reader(getConfigurationFile());
    return reader.existAll({"SETUP/KORVMD"});
  }

  // The model as the simulation reads it; a fault ends the program here.
  void checkModel() const {
    std::ifstream model(getConfigurationFile());
    Korvella::checkModel(model, "./", getConfigurationFile(), KorvChain::checkContinuedBeds);
  }

  void writeRunfile() const {
    std::cout << " -> Command file for KORVMD domain provided." << std::endl;
    const dataio::JSONReader reader(getConfigurationFile());
    setup::PendingFile runfile(outputArg->getValue());
    model::writeModelDefinition(runfile.file(), reader.dump());
    runfile.commit();
  }

protected:
  void addArguments() override {
    outputArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "o", "output", "name of .h5 file for storing results (must contain ending .h5)", false,
        "setup.h5", "string");
    add(*outputArg);
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    KORV_ASSERT(isMultiDomain(), "main_setup_md",
                "The command file does not define a KORVMD domain model.");
    korv::requireOutputFolder(outputArg->getValue(), "model-definition file");
    checkModel();
    writeRunfile();
  }

private:
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
};

}  // namespace

int main(int argc, char** argv) {
  KorvellaSetup program;
  program.schema = setup::embeddedSchema();
  program.parse(argc, argv);
  return program.run();
}
