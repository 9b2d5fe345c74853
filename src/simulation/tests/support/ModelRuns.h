// Test-only runs of the simulation programs on generated models: one folder per run (named by
// the test and the process, so parallel test processes never share files), the configuration
// file, the program's command line and the stored results.
#pragma once

#include "ModelGenerator.h"
#include "ProgramRunner.h"

#include <string>
#include <vector>

namespace simulation::testing {

struct ModelRun {
  std::string folder;
  ProgramResult result;

  // Values of a stored result ("CellsAll/HydState", "NodeStrg/HydState") at an output index.
  std::vector<double> stored(const std::string& name, int index) const;
  // What the program printed, for failure messages.
  std::string printed() const { return result.out + result.err; }
};

struct RunOptions {
  double end = 1.0;
  double out = 1.0;
  std::vector<std::string> outputs;  // the configuration's OUTPUT list
  std::string program = "KRv4_KORVHPC_omp";
  int threads = 2;
  std::vector<std::string> extraArguments;  // after the common ones
};

// Writes the runfile and the configuration into a fresh folder `name`_<pid> and runs the program.
ModelRun runModel(const std::string& name, const RunfileSpec& spec, const RunOptions& options);

// Every value of the stored `results` of two runs agrees within `tolerance` times its size (at
// least 1) at every output index of `options` (a gtest failure names the result, index and value).
void expectSameResults(const ModelRun& actual, const ModelRun& expected, const std::vector<std::string>& results,
                       const RunOptions& options, double tolerance);

// The model of `reference` (run with `options`) again on the emulated device
// (korv_gpu_test_worker, host buffers as device copies, `extra` arguments such as --mixed): its
// stored `results` agree with the reference's to 1e-9 at every output index.
void expectEmulatedDeviceAgrees(const std::string& name, const RunfileSpec& spec, const RunOptions& options,
                                const ModelRun& reference, const std::vector<std::string>& results,
                                const std::vector<std::string>& extra = {});

}  // namespace simulation::testing
