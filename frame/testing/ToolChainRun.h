// The multi-domain tool chain run by a test: a KRC command file in a folder goes through the
// converter, the multi-domain setup and the multi-domain program (-n threads), each started in
// that folder with the simulation configuration "sim.json" written there. The result is that of
// the first program that failed, else of the simulation. Header only: the programs are found
// in KORV_BIN_DIR of the test.
#pragma once

#include "ProcessRun.h"

#include <fstream>
#include <string>
#include <vector>

namespace korv::testing {

inline ProcessResult runKrcToolChain(const std::string& folder, const std::string& krcFile,
                                     int threads = 1) {
  std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};  // idle threads do not spin
  const auto program = [&](const std::string& name, const std::vector<std::string>& arguments) {
    return runProcess(std::string(KORV_BIN_DIR) + "/" + name, arguments, folder, options);
  };
  ProcessResult result = program("KRv4_converter", {krcFile, "-o", "model.json"});
  if (result.exitCode != 0) return result;
  result = program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"});
  if (result.exitCode != 0) return result;
  return program("KRv4_KORVMD_omp",
                 {"-f", "sim.json", "-r", "run.h5", "-n", std::to_string(threads)});
}

}  // namespace korv::testing
