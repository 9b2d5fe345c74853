/*
 * Runs a simulation program on a generated model in its own folder and compares stored results
 * between runs. runModel writes the runfile and configuration before starting the program, and the
 * returned ModelRun keeps the folder so that stored can read results later.
 * expectEmulatedDeviceAgrees repeats a reference run on the device program and passes both to
 * expectSameResults.
 */
#include "ModelRuns.h"

#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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
  // 17 significant digits let the decimal text read back as exactly the same double.
  configuration.precision(17);
  configuration << R"({"SIMULATION":{"TIME":{"start":0,"end":)" << options.end << R"(,"out":)" << options.out
                << R"(},"TIMESTEP":{"init":0.01,"minimum":0.0001},"OUTPUT":[)";
  for (std::size_t i = 0; i < options.outputs.size(); ++i) {
    configuration << (i > 0 ? "," : "") << '"' << options.outputs[i] << '"';
  }
  configuration << "]}}";
  // Closing flushes the text to disk, which must happen before the program opens the file.
  configuration.close();
  std::vector<std::string> arguments{"-f", "simulation.json", "-r", "run.h5", "-n", std::to_string(options.threads)};
  arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
  run.result = runProgram(options.program, arguments, run.folder);
  return run;
}

void expectSameResults(const ModelRun& actual, const ModelRun& expected, const std::vector<std::string>& results,
                       const RunOptions& options, double tolerance) {
  // Rounding absorbs the division error: end 1 and out 0.1 give 10 intervals, hence 11 outputs
  // with the one at index 0.
  const int outputs = static_cast<int>(std::lround(options.end / options.out));
  for (const std::string& result : results) {
    for (int index = 0; index <= outputs; ++index) {
      const std::vector<double> a = actual.stored(result, index), b = expected.stored(result, index);
      ASSERT_EQ(a.size(), b.size()) << result << " #" << index;
      // The bound is relative for large values and absolute below 1: with 1e-9, an expected 250
      // allows 2.5e-7 and an expected 0.001 allows 1e-9.
      for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], tolerance * std::max(1.0, std::fabs(b[i]))) << result << " #" << index << ", value " << i;
    }
  }
}

void expectEmulatedDeviceAgrees(const std::string& name, const RunfileSpec& spec, const RunOptions& options,
                                const ModelRun& reference, const std::vector<std::string>& results,
                                const std::vector<std::string>& extra) {
  RunOptions device = options;
  device.program = "korv_gpu_test_worker";
  device.threads = 1;
  device.extraArguments = extra;
  SCOPED_TRACE(extra.empty() ? "emulated device" : "emulated device, mixed");
  const ModelRun run = runModel(name + (extra.empty() ? "_device" : "_device_mixed"), spec, device);
  // Stops before any result is read, since a failed run may have left none.
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  expectSameResults(run, reference, results, options, 1e-9);
}

}  // namespace simulation::testing
