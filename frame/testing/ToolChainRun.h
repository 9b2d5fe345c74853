// The multi-domain tool chain run by a test as users run it: a KRC command file in a folder goes
// through the converter and the front programs 'setup' and 'simulation' (which start the
// multi-domain setup and the multi-domain program, -n threads), each started in that folder with
// the simulation configuration "sim.json" written there; the runfile is "run.h5", the results
// file the program's default "results.h5". The result is that of the first program that failed,
// else of the simulation. runResultsFront then runs the front 'results' on the results file with
// the configuration "results.json" written there. Header only: the programs are found in
// KORV_BIN_DIR of the test.
#pragma once

#include "ProcessRun.h"

#include <fstream>
#include <string>
#include <vector>

namespace korv::testing {

// A program of the build, started in the folder.
inline ProcessResult runInFolder(const std::string& folder, const std::string& name,
                                 const std::vector<std::string>& arguments) {
  ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};  // idle threads do not spin
  return runProcess(std::string(KORV_BIN_DIR) + "/" + name, arguments, folder, options);
}

inline ProcessResult runKrcToolChain(const std::string& folder, const std::string& krcFile,
                                     int threads = 1) {
  std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  ProcessResult result = runInFolder(folder, "KRv4_converter", {krcFile, "-o", "model.json"});
  if (result.exitCode != 0) return result;
  result = runInFolder(folder, "KRv4_setup", {"model.json", "-o", "run.h5"});
  if (result.exitCode != 0) return result;
  return runInFolder(folder, "KRv4_simulation", {"sim.json", "run.h5", "-n", std::to_string(threads)});
}

// The XDMF document of the run's results file, written to `document`.
inline ProcessResult runResultsFront(const std::string& folder, const std::string& document,
                                     const std::string& results = "results.h5") {
  std::ofstream(folder + "/results.json") << R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})";
  return runInFolder(folder, "KRv4_results", {"results.json", results, "-o", document});
}

}  // namespace korv::testing
