#include "ModelRuns.h"

#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <unistd.h>

#include <fstream>

namespace simulation::testing {

std::vector<double> ModelRun::stored(const std::string& name, int index) const {
  h5io::ArrayBuffer<double> table = h5io::openDataset(h5io::openFile(folder + "/results.h5", h5io::ReadOnly),
                                                      dataio::resultDatasetPath(name, index))
                                        .readArray<double>();
  return std::vector<double>(table.data(), table.data() + table.count());
}

ModelRun runModel(const std::string& name, const RunfileSpec& spec, const RunOptions& options) {
  ModelRun run;
  run.folder = freshFolder(name + "_" + std::to_string(getpid()));
  writeRunfile(run.folder + "/run.h5", spec);
  std::ofstream configuration(run.folder + "/simulation.json");
  configuration.precision(17);
  configuration << R"({"SIMULATION":{"TIME":{"start":0,"end":)" << options.end << R"(,"out":)" << options.out
                << R"(},"TIMESTEP":{"init":0.01,"minimum":0.0001},"OUTPUT":[)";
  for (std::size_t i = 0; i < options.outputs.size(); ++i) {
    configuration << (i > 0 ? "," : "") << '"' << options.outputs[i] << '"';
  }
  configuration << "]}}";
  configuration.close();
  std::vector<std::string> arguments{"-f", "simulation.json", "-r", "run.h5", "-n", std::to_string(options.threads)};
  arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
  run.result = runProgram(options.program, arguments, run.folder);
  return run;
}

}  // namespace simulation::testing
