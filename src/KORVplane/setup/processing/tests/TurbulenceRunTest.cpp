// The turbulence model end to end through the setup and simulation programs on generated meshes:
// - k-epsilon in still water 1 m deep: k and epsilon decay as the closed form of
//   dk/dt = -eps, deps/dt = -c_eps2 eps^2 / k says;
// - the mixing length in a Manning channel at normal depth: the eddy viscosity of the inner
//   cells is 0.167 kappa u* h, u* = sqrt(g h S), and the boundary cells end the step without
//   Reynolds terms;
// - k-epsilon in the channel with a "k_eps_in" inflow and a "k_eps" source agrees on 1, 2 and
//   15 threads to round-off and on the emulated device within 1e-9, and its k is exported;
// - the setup refuses "asm", naming the key.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include <gtest/gtest.h>

#include "dataio/ResultReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace boundarytest;
using namespace transporttest;

const std::string turbulencePath = "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/TURBULENCE";

// The number of neighbours of every cell (cells sharing an edge with it), from the topology the
// results file keeps: 3 for an inner cell.
std::vector<int> neighbourCounts(const fs::path& results) {
  const auto cells = dataio::ResultReader(results.string()).readIntTable("CellsAll/Topology");
  std::map<std::pair<int, int>, int> edgeUse;
  for (const auto& cell : cells)
    for (int e = 0; e < 3; ++e) {
      const int a = cell[static_cast<std::size_t>(e)], b = cell[static_cast<std::size_t>((e + 1) % 3)];
      ++edgeUse[{std::min(a, b), std::max(a, b)}];
    }
  std::vector<int> counts;
  for (const auto& cell : cells) {
    int shared = 0;
    for (int e = 0; e < 3; ++e) {
      const int a = cell[static_cast<std::size_t>(e)], b = cell[static_cast<std::size_t>((e + 1) % 3)];
      shared += edgeUse[{std::min(a, b), std::max(a, b)}] == 2 ? 1 : 0;
    }
    counts.push_back(shared);
  }
  return counts;
}

// Still water 1 m deep, k0 = 0.01 m2/s2 and eps0 = 1e-4 m2/s3 everywhere (a decay time k0 / eps0
// of 100 s, some 700 steps): with c_eps2 = 1.92 and a = 1 + (c_eps2 - 1) eps0 t / k0,
// k = k0 a^(-1 / (c_eps2 - 1)) and eps = eps0 a^(-c_eps2 / (c_eps2 - 1)) within 2 % in every
// cell up to t = 200 s, walls and corners included; nothing moves the water.
TEST(TurbulenceRun, KEpsilonDecaysInStillWaterAsTheClosedForm) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 8, channel.ny = 4, channel.dx = 1.0, channel.slope = 0.0;
  nlohmann::json command = channel.basin(folder, [](int i) { return i == 0; });
  const double k0 = 0.01, eps0 = 1e-4, c2 = 1.92;
  at(command, turbulencePath) = {{"PARAMETER", {{"turbulence_start", 0}}},
                                 {"REYNOLDS_STRESS", {{"closure_model", "k_epsilon"}}},
                                 {"INITIAL", {{"type", "uniform"}, {"k_eps", {k0, eps0}}}}};
  SimulationRun run;
  run.end = 200.0;
  run.out = 50.0;
  run.outputs = {"turb_k", "spec_discharge"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  for (int index = 0; index <= 4; ++index) {
    SCOPED_TRACE("t = " + std::to_string(50 * index));
    const double a = 1.0 + (c2 - 1.0) * eps0 * 50.0 * index / k0;
    const double k = k0 * std::pow(a, -1.0 / (c2 - 1.0)), eps = eps0 * std::pow(a, -c2 / (c2 - 1.0));
    for (const double value : perDepth(results, index, "CellsAll/TrbState", 0)) EXPECT_NEAR(value, k, 0.02 * k);
    for (const double value : perDepth(results, index, "CellsAll/TrbState", 3)) EXPECT_NEAR(value, eps, 0.02 * eps);
    for (const auto& cell : stored(results, "CellsAll/HydState", index)) {
      EXPECT_NEAR(cell[1], 0.0, 1e-12);
      EXPECT_NEAR(cell[2], 0.0, 1e-12);
    }
  }
}

// The channel (600 m by 40 m, S = 0.001, Manning 0.03, 1 m deep) with the mixing length of
// 0.267 kappa h: at t = 600 s the inner cells away from the ends have the eddy viscosity
// 0.167 kappa sqrt(g h S) h within 3 % (the discharge gradients of uniform flow vanish), and
// every boundary cell holds no Reynolds terms.
TEST(TurbulenceRun, MixingLengthGivesTheBedViscosityInUniformFlow) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.ny = 4;
  nlohmann::json command = channel.command(folder, [](int i) { return i == 0; });
  at(command, turbulencePath) = {{"PARAMETER", {{"turbulence_start", 0}}},
                                 {"REYNOLDS_STRESS", {{"closure_model", "mix_length"}}},
                                 {"INITIAL", {{"type", "zero"}}}};
  SimulationRun run;
  run.end = 600.0;
  run.out = 600.0;
  run.outputs = {"turb_reynolds"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const auto reynolds = stored(results, "CellsAll/ReyState", 1);
  const auto hydraulic = stored(results, "CellsAll/HydState", 1);
  const auto bed = table(results, "CellsAll/BottomEl");
  const auto centroids = cellCentroids(results);
  const std::vector<int> neighbours = neighbourCounts(results);
  int inner = 0;
  for (std::size_t i = 0; i < reynolds.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    if (neighbours[i] != 3) {
      for (const double value : reynolds[i]) EXPECT_EQ(value, 0.0);
      continue;
    }
    if (centroids[i][0] < 100.0 || centroids[i][0] > 500.0) continue;
    const double h = hydraulic[i][0] - bed[i][0];
    const double expected = 0.167 * 0.41 * std::sqrt(9.81 * h * channel.slope) * h;
    EXPECT_NEAR(reynolds[i][6], expected, 0.03 * expected);
    ++inner;
  }
  EXPECT_GT(inner, 100);
}

// k-epsilon in the channel: the inflow brings k = 1e-3 and eps = 1e-5, the "marked" columns
// 20 to 24 gain k at 1e-4 m2/s3 ("available"). 1, 2 and 15 threads give the same turbulence and
// flow at t = 200 s to round-off, the emulated device within 1e-9; the results program exports
// k as the state says.
TEST(TurbulenceRun, KEpsilonChannelAgreesOnThreadsAndTheEmulatedDevice) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 30;
  nlohmann::json command = channel.command(folder, [](int i) { return i >= 20 && i < 25; });
  at(command, turbulencePath) = nlohmann::json::parse(R"({
    "PARAMETER": {"turbulence_start": 0, "turbulence_relax_par": 1.0},
    "REYNOLDS_STRESS": {"closure_model": "k_epsilon"},
    "INITIAL": {"type": "uniform", "k_eps": [1e-3, 1e-5]},
    "BOUNDARY": {"STANDARD": [
      {"name": "k_in", "string_name": "upstream", "type": "k_eps_in", "k": 1e-3, "eps": 1e-5},
      {"name": "k_out", "string_name": "downstream", "type": "zero_gradient_out"}
    ]},
    "SOURCE": [{"name": "stir", "type": "k_eps", "region_name": "marked", "sink": "available", "k": 1e-4, "eps": 0}]
  })");
  SimulationRun run;
  run.end = 200.0;
  run.out = 200.0;
  run.outputs = {"turb_k", "turb_reynolds", "spec_discharge"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();
  const fs::path results = folder / "results.h5";
  const auto k = perDepth(results, 1, "CellsAll/TrbState", 0);
  for (const double value : k) {
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GT(value, 0.0);
  }
  const auto exported = exportResults(folder, "results.h5", "channel.xdmf");
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  const auto exportedK = table(folder / "channel_aux.h5", "turb_k/1");
  ASSERT_EQ(exportedK.size(), k.size());
  for (std::size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(exportedK[i][0], k[i], 1e-12 * k[i]) << "cell " << i;

  expectThreadCountsAndDeviceAgree(folder, run, {"CellsAll/TrbState", "CellsAll/ReyState", "CellsAll/HydState"}, 1);
}

TEST(TurbulenceRun, AlgebraicStressModelIsRefusedByName) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 4;
  nlohmann::json command = channel.command(folder, [](int i) { return i == 0; });
  at(command, turbulencePath) = {{"PARAMETER", {{"turbulence_start", 0}}},
                                 {"REYNOLDS_STRESS", {{"closure_model", "asm"}}},
                                 {"INITIAL", {{"type", "zero"}}}};
  const auto setup = runSetup(folder, command);
  EXPECT_EQ(setup.exitCode, 1);
  EXPECT_NE(setup.err.find("REYNOLDS_STRESS/closure_model: 'asm' (the algebraic stress model) is not available"),
            std::string::npos)
      << setup.out << setup.err;
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));
}

}  // namespace
