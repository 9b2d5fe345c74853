// KRv4_KORVHPC_setup: turns a JSON command file of the 2D high-performance model into its
// model-definition HDF5 file, or, with -g, draws the setup's content and model graphs.
//
// On top of the worker frame's options (-f, -l, -n, -a) it reads -p/--process (0 validates the
// command file, 1 also writes the file of -o/--output), -g/--graph and -o/--output.
#include "KorvellaMain.h"
#include "OutputFolder.h"

#include "DefinitionText.h"
#include "dataio/JSONReader.h"
#include "graph/Graph.h"
#include "setup/SetupSchema.h"
#include "setup/Setup.h"

#include "KorvException.h"

#include <memory>

namespace {

class KorvellaSetup : public KorvellaMain {
public:
  KorvellaSetup() : KorvellaMain("setup", "KORVHPC", "setup") {}

  // Whether the -f file describes a 2D high-performance model.
  bool isKORVHPCDomain() const {
    const dataio::JSONReader reader(getConfigurationFile());
    return reader.existAll({"SETUP/KORVHPC/KORVPLANE_2D"});
  }

protected:
  void addArguments() override {
    processArg = std::make_unique<TCLAP::ValueArg<int>>("p", "process", "level of processing", false, 1, "int");
    add(*processArg);
    graphArg = std::make_unique<TCLAP::SwitchArg>("g", "graph", "plot the tree as graph", false);
    add(*graphArg);
    outputArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "o", "output", "name of .h5 file for storing results (must contain ending .h5)", false, "setup.h5",
        "string");
    add(*outputArg);
  }

  // A file named like model.json is always validated; any other unless only the graph is asked
  // for. Only the file name counts, so dots in folder names do not matter.
  bool validatesConfiguration() override {
    const std::string path = getConfigurationFile();
    const std::vector<std::string> pieces =
        model::splitAtDelimiters(path.substr(path.find_last_of('/') + 1), ".");
    if (pieces.size() == 2 && pieces[1] == "json") return true;
    return !graphArg->getValue();
  }

  void runProgram() override {
    KORV_ASSERT(isKORVHPCDomain(), "main_setup", "The command file does not define a KORVHPC domain model.");
    setup::Setup setup(getConfigurationFile(), getLogLevel());
    setup.setThreads(getThreadCount());
    if (graphArg->getValue()) {
      graph::Graph graph(*setup.getModel(), setup.getContents(false));
      graph.plot();
      return;
    }
    if (processArg->getValue() > 0) korv::requireOutputFolder(outputArg->getValue(), "model-definition file");
    setup.process(processArg->getValue(), outputArg->getValue());
  }

private:
  std::unique_ptr<TCLAP::ValueArg<int>> processArg;
  std::unique_ptr<TCLAP::SwitchArg> graphArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
};

}  // namespace

int main(int argc, char** argv) {
  KorvellaSetup program;
  program.schema = setup::embeddedSchema();
  program.parse(argc, argv);
  return program.run();
}
