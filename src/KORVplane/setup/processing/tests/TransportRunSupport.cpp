/*
 * Builds channel models, drives the setup, simulation and results programs as separate processes
 * and reads their files back for comparison. Data passes between the steps only through files in
 * one test folder: the mesh and command.json feed the setup, the setup.h5 it leaves feeds the
 * simulation, and the simulation's results file feeds the readers and the export. The steps
 * therefore have to run in that order and in the same folder. The comparison helpers repeat only
 * the simulation, so they need a folder where a model run has already succeeded.
 */
#include "TransportRunSupport.h"

#include "BoundaryTestSupport.h"

#include "dataio/ResultReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <fstream>

namespace transporttest {

namespace {

// Threads that wait for a parallel loop sleep instead of spinning: the suite shares the machine's
// cores with other tests, and spinning threads of a run on many threads would keep the ones
// that have work from running.
korv::testing::ProcessOptions inFolder(const fs::path& folder) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder.string();
  options.extraEnvironment = {"OMP_WAIT_POLICY=PASSIVE"};
  return options;
}

}  // namespace

// With the default channel this is 1 * sqrt(0.001) / 0.03 = 1.054 m2/s. A slope of 0 gives 0, and
// so a velocity of 0, which is what leaves a basin at rest.
double Channel::dischargePerWidth() const { return std::pow(depth, 5.0 / 3.0) * std::sqrt(slope) / manning; }

nlohmann::json Channel::command(const fs::path& folder, const std::function<bool(int column)>& marked) const {
  // Marked columns get material index 2 and the rest 1. The region "all" below lists both indices
  // and "marked" only 2, so the two regions overlap on the marked columns.
  boundarytest::writeText(folder / "channel.2dm", boundarytest::channelMesh(nx, ny, dx, dx, slope, 100.0, [&](int i) {
                            return marked(i) ? 2 : 1;
                          }));
  nlohmann::json command = boundarytest::channelCommand();
  nlohmann::json& plane = boundarytest::at(command, "/SETUP/KORVHPC/KORVPLANE_2D");
  plane["GEOMETRY"]["REGIONDEF"] = {{{"name", "all"}, {"index", {1, 2}}}, {{"name", "marked"}, {"index", {2}}}};
  nlohmann::json& hydraulics = plane["HYDRAULICS"];
  hydraulics["INITIAL"] = {
      {"type", "region_defined"},
      {"regions", {{{"region_name", "all"}, {"h", depth}, {"u", velocity()}, {"v", 0.0}}}}};
  hydraulics["FRICTION"]["default_friction"] = manning;
  for (nlohmann::json& boundary : hydraulics["BOUNDARY"]["STANDARD"]) boundary["slope"] = slope;
  // The boundary takes the discharge of the whole section, so the value per width is multiplied by
  // the channel's width: by default 1.054 * 2 * 10 = 21.08 m3/s. Entry 0 has to be the inflow of
  // channelCommand.
  hydraulics["BOUNDARY"]["STANDARD"][0]["discharge"] = dischargePerWidth() * ny * dx;
  return command;
}

nlohmann::json Channel::basin(const fs::path& folder, const std::function<bool(int column)>& marked) const {
  // The local variable already hides the method of the same name here, so the call needs this->.
  nlohmann::json command = this->command(folder, marked);
  boundarytest::at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS").erase("BOUNDARY");
  return command;
}

korv::testing::ProcessResult runSetup(const fs::path& folder, const nlohmann::json& command) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the program starts to read it.
  std::ofstream(folder / "command.json") << command.dump(1);
  return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_setup", {"-f", "command.json"},
                                   folder.string(), inFolder(folder));
}

korv::testing::ProcessResult runSimulation(const fs::path& folder, const SimulationRun& run) {
  const nlohmann::json configuration = {
      {"SIMULATION",
       {{"TIME", {{"start", run.start}, {"end", run.end}, {"out", run.out}}},
        {"TIMESTEP", {{"init", 0.1}, {"minimum", 1e-4}}},
        {"OUTPUT", run.outputs}}}};
  // The name includes that of the results file, so runs with different results in one folder keep
  // separate configurations, such as simulation_results.h5.json.
  const std::string file = "simulation_" + run.results + ".json";
  std::ofstream(folder / file) << configuration.dump(1);
  return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/" + run.program,
                                   {"-f", file, "-r", "setup.h5", "-o", run.results, "-n", std::to_string(run.threads)},
                                   folder.string(), inFolder(folder));
}

korv::testing::ProcessResult exportResults(const fs::path& folder, const std::string& results,
                                           const std::string& document) {
  boundarytest::writeText(folder / "export.json", R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})");
  return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_results",
                                   {"-f", "export.json", "-r", results, "-o", document}, folder.string(),
                                   inFolder(folder));
}

ModelRun runModel(const fs::path& folder, const nlohmann::json& command, const SimulationRun& run) {
  ModelRun model;
  model.setup = runSetup(folder, command);
  // Without a successful setup there is no model to simulate, so simulation keeps its default
  // value and the setup's exit code tells of the failure.
  if (model.setup.exitCode == 0) model.simulation = runSimulation(folder, run);
  return model;
}

std::vector<std::vector<double>> stored(const fs::path& results, const std::string& name, int index) {
  const dataio::ResultReader reader(results.string());
  return reader.readDoubleTable(dataio::resultDatasetPath(name, index));
}

namespace {

struct Variant {
  const char* program;
  int threads;
  double tolerance;
};

// Reruns the simulation once per variant on the existing setup.h5 and compares each with the
// results that run has already stored, which serve as the reference.
void expectVariantsAgree(const fs::path& folder, const SimulationRun& run, const std::vector<std::string>& names,
                         int index, std::initializer_list<Variant> variants) {
  for (const Variant v : variants) {
    SCOPED_TRACE(std::string(v.program) + " on " + std::to_string(v.threads) + " threads");
    SimulationRun variant = run;
    variant.program = v.program;
    variant.threads = v.threads;
    // A name of its own, such as KRv4_KORVHPC_omp_15.h5, keeps the variant from overwriting the
    // reference results.
    variant.results = std::string(v.program) + "_" + std::to_string(v.threads) + ".h5";
    const auto other = runSimulation(folder, variant);
    // A fatal assertion leaves the function, so the remaining variants are not run after a
    // failure.
    ASSERT_EQ(other.exitCode, 0) << other.out << other.err;
    for (const std::string& name : names) {
      const auto base = stored(folder / run.results, name, index);
      const auto state = stored(folder / variant.results, name, index);
      ASSERT_EQ(base.size(), state.size()) << name;
      // The tolerance is absolute near zero and relative for large values: with 1e-12, a reference
      // of 0 allows 1e-12 and one of 1000 allows about 1e-9.
      for (std::size_t i = 0; i < base.size(); ++i)
        for (std::size_t c = 0; c < base[i].size(); ++c)
          EXPECT_NEAR(state[i][c], base[i][c], v.tolerance * (1.0 + std::fabs(base[i][c]))) << name << " " << i << " " << c;
    }
  }
}

const Variant emulatedDevice{"korv_gpu_test_worker", 1, 1e-9};

}  // namespace

void expectThreadCountsAndDeviceAgree(const fs::path& folder, const SimulationRun& run,
                                      const std::vector<std::string>& names, int index) {
  expectVariantsAgree(folder, run, names, index,
                      {Variant{"KRv4_KORVHPC_omp", 1, 1e-12}, Variant{"KRv4_KORVHPC_omp", 15, 1e-12}, emulatedDevice});
}

void expectEmulatedDeviceAgrees(const fs::path& folder, const SimulationRun& run, const std::vector<std::string>& names,
                                int index) {
  expectVariantsAgree(folder, run, names, index, {emulatedDevice});
}

std::vector<double> perDepth(const fs::path& results, int index, const std::string& name, int column) {
  const auto state = stored(results, name, index);
  const auto hydraulic = stored(results, "CellsAll/HydState", index);
  // Column 0 of the hydraulic state is the water level, so the depth is that level minus the bed.
  // The division needs water in every cell, since a depth of 0 gives infinity or NaN.
  const auto bed = table(results, "CellsAll/BottomEl");
  std::vector<double> values;
  for (std::size_t i = 0; i < state.size(); ++i)
    values.push_back(state[i][static_cast<std::size_t>(column)] / (hydraulic[i][0] - bed[i][0]));
  return values;
}

std::vector<std::vector<double>> table(const fs::path& results, const std::string& path) {
  return dataio::ResultReader(results.string()).readDoubleTable(path);
}

std::vector<std::array<double, 2>> cellCentroids(const fs::path& results) {
  const dataio::ResultReader reader(results.string());
  const std::vector<std::vector<double>> nodes = reader.readDoubleTable("NodesAll/Coordnts");
  const std::vector<std::vector<std::int32_t>> cells = reader.readIntTable("CellsAll/Topology");
  std::vector<std::array<double, 2>> centroids;
  for (const std::vector<std::int32_t>& cell : cells) {
    // The mean of three corners, so the cells must be triangles. Only x and y are summed, and the
    // topology's node numbers index the coordinate rows directly, counting from 0.
    std::array<double, 2> sum{0.0, 0.0};
    for (const std::int32_t node : cell)
      for (int k = 0; k < 2; ++k) sum[k] += nodes[static_cast<std::size_t>(node)][k] / 3.0;
    centroids.push_back(sum);
  }
  return centroids;
}

}  // namespace transporttest
