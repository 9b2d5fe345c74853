// Whole-model runs of the transport tests: the setup program on a command file, then a
// simulation program on its model, each in the test's folder, and the stored results read back
// (cell states per output index, cell centroids).
#pragma once

#include "ProcessRun.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace transporttest {

namespace fs = std::filesystem;

// A straight channel of nx x ny squares of dx, bed slope S, Manning n, started at the normal
// depth h of its discharge per width q = h^(5/3) sqrt(S) / n with the velocity q / h, fed by a
// "uniform_in" inflow at the node string "upstream" (x = 0) and drained by a "uniform_out"
// outflow at "downstream" (boundarytest::channelCommand). Regions: "all" and "marked" (the
// columns that marked says).
struct Channel {
  int nx = 60, ny = 2;
  double dx = 10.0, slope = 0.001, manning = 0.03, depth = 1.0;

  double dischargePerWidth() const;
  double velocity() const { return dischargePerWidth() / depth; }
  // Writes the mesh into folder; returns the command file of its hydraulics.
  nlohmann::json command(const fs::path& folder, const std::function<bool(int column)>& marked) const;
  // The same without boundaries: with slope 0, water at rest at the channel's depth.
  nlohmann::json basin(const fs::path& folder, const std::function<bool(int column)>& marked) const;
};

// Writes command.json and runs the setup program on it (setup.h5).
korv::testing::ProcessResult runSetup(const fs::path& folder, const nlohmann::json& command);

struct SimulationRun {
  double start = 0.0;  // above 0: a re-run from the results file's output of that time
  double end = 1.0;
  double out = 1.0;
  std::vector<std::string> outputs;  // the configuration's OUTPUT list
  std::string program = "KRv4_KORVHPC_omp";
  int threads = 2;
  std::string results = "results.h5";
};

// Writes the configuration and runs the simulation program on setup.h5.
korv::testing::ProcessResult runSimulation(const fs::path& folder, const SimulationRun& run);

// The setup program, then (when it succeeded) the simulation program.
struct ModelRun {
  korv::testing::ProcessResult setup, simulation;
  bool succeeded() const { return setup.exitCode == 0 && simulation.exitCode == 0; }
  std::string printed() const { return setup.out + setup.err + simulation.out + simulation.err; }
};
ModelRun runModel(const fs::path& folder, const nlohmann::json& command, const SimulationRun& run);

// The results program on the results file of folder: an XDMF export as document (its values
// in document's "_aux.h5" file).
korv::testing::ProcessResult exportResults(const fs::path& folder, const std::string& results,
                                           const std::string& document);

// The stored result `name` ("CellsAll/TrcState") at an output index: one row per element.
std::vector<std::vector<double>> stored(const fs::path& results, const std::string& name, int index);

// The run of folder's model again on 1 and 15 threads and on the emulated device
// (korv_gpu_test_worker, host buffers as device copies): every value of the stored results
// `names` at an output index agrees with run's results, to round-off on the threads (1e-12 times
// 1 + its magnitude) and within 1e-9 times that on the device.
void expectThreadCountsAndDeviceAgree(const fs::path& folder, const SimulationRun& run,
                                      const std::vector<std::string>& names, int index);
// The same on the emulated device alone.
void expectEmulatedDeviceAgrees(const fs::path& folder, const SimulationRun& run, const std::vector<std::string>& names,
                                int index);

// Per cell the amount of column `column` of the state `name` ("CellsAll/TrcState") over the
// depth: a concentration or a temperature.
std::vector<double> perDepth(const fs::path& results, int index, const std::string& name, int column);

// A dataset the results file keeps once ("CellsAll/BottomEl").
std::vector<std::vector<double>> table(const fs::path& results, const std::string& path);

// The centroid of every cell, from the node coordinates and the topology the results file keeps.
std::vector<std::array<double, 2>> cellCentroids(const fs::path& results);

}  // namespace transporttest
