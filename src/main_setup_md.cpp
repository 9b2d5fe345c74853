// KRv4_KORVMD_setup: the setup stage of a multi-domain model. It checks that the command file
// (-f) holds SETUP/KORVMD and stores the whole command file, as one-line JSON with its keys in
// order, in the runfile (-o) at ".config/model", from which KRv4_KORVMD_omp rebuilds the
// command tree. Nothing else is stored or computed.
//
// The runfile is written under "<name>.partial" and renamed at the end (setup::PendingFile), so
// a failed run leaves no runfile that looks complete.
#include "KorvellaMain.h"

#include "KorvException.h"
#include "dataio/JSONReader.h"
#include "model/ModelDefinitionFile.h"
#include "setup/PendingFile.h"
#include "setup/SetupSchema.h"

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
