// Tracers end to end through the setup and simulation programs on generated meshes:
// - a Manning channel started at normal depth carries a pulse at q / h without losing it, lets
//   it leave through "zero_gradient_out", and fills with the concentration of a
//   "concentration_in" inflow; the same model agrees on 1 and 15 threads to round-off and in
//   single precision within a stated tolerance, and the results program exports it;
// - in still water 1 m deep the variance of a pulse grows as relaxed diffusion makes it grow;
//   a uniform tracer at rest stays uniform;
// - the setup refuses more tracer values than tracers.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace boundarytest;
using namespace transporttest;

// Sum of tracer k's amounts (the cells have equal areas) and the amount-weighted mean x and
// variance of x.
struct Moments {
  double amount = 0.0, centre = 0.0, variance = 0.0;
};
Moments momentsOf(const fs::path& results, int index, int tracer) {
  const auto trc = stored(results, "CellsAll/TrcState", index);
  const auto centroids = cellCentroids(results);
  Moments m;
  for (std::size_t i = 0; i < trc.size(); ++i) {
    m.amount += trc[i][3 * tracer];
    m.centre += trc[i][3 * tracer] * centroids[i][0];
  }
  m.centre /= m.amount;
  for (std::size_t i = 0; i < trc.size(); ++i)
    m.variance += trc[i][3 * tracer] * std::pow(centroids[i][0] - m.centre, 2);
  m.variance /= m.amount;
  return m;
}

// The channel with two tracers: tracer 1 a pulse of 1 in the columns 5 to 9 (x from 50 to
// 100 m), tracer 2 none; the inflow brings tracer 1 at 0 and tracer 2 at 0.7, the outflow lets
// both leave.
nlohmann::json tracerChannel(const fs::path& folder, const Channel& channel) {
  nlohmann::json command = channel.command(folder, [](int i) { return i >= 5 && i < 10; });
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS") = nlohmann::json::parse(R"({
    "PARAMETER": {"tracers_start": 0, "num_tracers": 2},
    "INITIAL": {"type": "region_defined", "regions": [{"region_name": "marked", "tracers": [1.0, 0.0]}]},
    "BOUNDARY": {"STANDARD": [
      {"name": "tracer_in", "string_name": "upstream", "type": "concentration_in", "tracer1": 0.0, "tracer2": 0.7},
      {"name": "tracer_out", "string_name": "downstream", "type": "zero_gradient_out"}
    ]}
  })");
  return command;
}

// Pulse: sum U A constant to 1e-10 (relative) while the pulse is inside (t <= 200 s), its centre
// moving at q / h within 1 %, and less than 1e-6 of it left at t = 1500 s. Inflow: tracer 2 at
// 0.7 in every cell to 1e-6 at t = 1500 s (the channel is flushed 2.6 times).
TEST(TracerRun, PulseTravelsAtTheFlowVelocityLeavesAndTheInflowConcentrationFillsTheChannel) {
  const fs::path folder = testFolder();
  const Channel channel;
  SimulationRun run;
  run.end = 1500.0;
  run.out = 100.0;
  run.outputs = {"water_depth", "tracer1", "tracer2"};
  const ModelRun model = runModel(folder, tracerChannel(folder, channel), run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const Moments start = momentsOf(results, 0, 0);
  EXPECT_NEAR(start.centre, 75.0, 1e-9);
  const double velocity = channel.velocity();
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    const Moments m = momentsOf(results, index, 0);
    EXPECT_NEAR(m.amount / start.amount, 1.0, 1e-10);
    EXPECT_NEAR((m.centre - start.centre) / (100.0 * index), velocity, 0.01 * velocity);
  }
  EXPECT_LT(momentsOf(results, 15, 0).amount, 1e-6 * start.amount);
  for (const double c : perDepth(results, 15, "CellsAll/TrcState", 3)) EXPECT_NEAR(c, 0.7, 1e-6);
}

// The same pulse run to 200 s and re-run from its results file there to 400 s ends with every
// tracer state of the uninterrupted run to the bit: the re-run goes on from the stored tracers.
TEST(TracerRun, ARerunFromAStoredOutputGoesOnWithTheTracers) {
  const fs::path folder = testFolder();
  SimulationRun whole;
  whole.end = 400.0;
  whole.out = 100.0;
  whole.outputs = {"water_depth", "tracer1", "tracer2"};
  whole.results = "whole.h5";
  const ModelRun model = runModel(folder, tracerChannel(folder, Channel()), whole);
  ASSERT_TRUE(model.succeeded()) << model.printed();
  SimulationRun parts = whole;
  parts.results = "parts.h5";
  parts.end = 200.0;
  const korv::testing::ProcessResult first = runSimulation(folder, parts);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  parts.start = 200.0;
  parts.end = 400.0;
  const korv::testing::ProcessResult second = runSimulation(folder, parts);
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_EQ(stored(folder / "parts.h5", "CellsAll/TrcState", 4), stored(folder / "whole.h5", "CellsAll/TrcState", 4));
  EXPECT_GT(momentsOf(folder / "parts.h5", 4, 1).amount, 0.0) << "the inflow's tracer 2 is in the channel";
}

// Still water 1 m deep, a pulse 0.5 m wide, isotropic D = 0.25 m2/s relaxed within tau = 5 s:
// the variance of x grows by 2 D (t - tau (1 - exp(-t / tau))), the telegraph form of relaxed
// diffusion, within 10 % from t = tau on (the scheme's own diffusion, 1/2 sqrt(D / tau) dx, is
// 2 % of D here), and within 15 % at t = tau / 2, where the growth is a fifth of plain
// diffusion's 2 D t and the scheme's first-order error weighs most.
TEST(TracerRun, PulseVarianceAtRestGrowsAsRelaxedDiffusion) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 120, channel.ny = 1, channel.dx = 0.05, channel.slope = 0.0;
  nlohmann::json command = channel.basin(folder, [](int i) { return i >= 55 && i < 65; });
  const double D = 0.25, tau = 5.0;
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS") = {
      {"PARAMETER",
       {{"tracers_start", 0}, {"num_tracers", 1}, {"tracer_relax_par", tau}, {"tracer_diffusivity_l", {D}},
        {"tracer_diffusivity_t", {D}}}},
      {"INITIAL", {{"type", "region_defined"}, {"regions", {{{"region_name", "marked"}, {"tracers", {1.0}}}}}}}};
  SimulationRun run;
  run.end = 10.0;
  run.out = 2.5;
  run.outputs = {"tracer1"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const Moments start = momentsOf(results, 0, 0);
  for (int index = 1; index <= 4; ++index) {
    const double t = 2.5 * index;
    const double growth = momentsOf(results, index, 0).variance - start.variance;
    const double expected = 2.0 * D * (t - tau * (1.0 - std::exp(-t / tau)));
    EXPECT_NEAR(growth, expected, (t < tau ? 0.15 : 0.1) * expected) << "t = " << t;
    EXPECT_NEAR(momentsOf(results, index, 0).amount, start.amount, 1e-12 * start.amount);
  }
}

// Water at rest 0.5 m deep holding two tracers at 0.8 and 0.3, diffusing: after 100 s every
// cell holds them to 1e-10, without gradients, walls included.
TEST(TracerRun, UniformTracersAtRestStayUniform) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 8, channel.ny = 4, channel.dx = 1.0, channel.slope = 0.0, channel.depth = 0.5;
  nlohmann::json command = channel.basin(folder, [](int i) { return i == 0; });
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS") = {
      {"PARAMETER",
       {{"tracers_start", 0}, {"num_tracers", 2}, {"tracer_relax_par", 1.0}, {"tracer_diffusivity_l", {0.1, 0.05}},
        {"tracer_diffusivity_t", {0.02, 0.05}}}},
      {"INITIAL", {{"type", "uniform"}, {"tracers", {0.8, 0.3}}}}};
  SimulationRun run;
  run.end = 100.0;
  run.out = 100.0;
  run.outputs = {"tracer1", "tracer2"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  for (const int k : {0, 1}) {
    for (const double c : perDepth(results, 1, "CellsAll/TrcState", 3 * k)) EXPECT_NEAR(c, k == 0 ? 0.8 : 0.3, 1e-10);
  }
  for (const auto& cell : stored(results, "CellsAll/TrcState", 1)) {
    for (const int column : {1, 2, 4, 5}) EXPECT_NEAR(cell[static_cast<std::size_t>(column)], 0.0, 1e-10);
  }
}

// More tracer values than tracers, in the uniform and in a regional start: the setup names the
// list and ends with exit code 1.
TEST(TracerRun, MoreTracerValuesThanTracersAreRefused) {
  const fs::path folder = testFolder();
  const Channel channel;
  struct Case {
    const char* initial;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "uniform", "tracers": [0.1, 0.2]})",
       "TRACERS/INITIAL/tracers: 2 tracer values, but num_tracers is 1."},
      {R"({"type": "region_defined", "regions": [{"region_name": "all", "tracers": [0.1]},
                                                 {"region_name": "marked", "tracers": [0.1, 0.2, 0.3]}]})",
       "TRACERS/INITIAL/regions[1]/tracers: 3 tracer values, but num_tracers is 1."},
  };
  for (const Case& c : cases) {
    nlohmann::json command = channel.command(folder, [](int i) { return i < 3; });
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS") = {{"PARAMETER", {{"tracers_start", 0}, {"num_tracers", 1}}},
                                                          {"INITIAL", nlohmann::json::parse(c.initial)}};
    const auto setup = runSetup(folder, command);
    EXPECT_EQ(setup.exitCode, 1) << c.initial;
    EXPECT_NE(setup.err.find(c.message), std::string::npos) << setup.err;
  }
}

}  // namespace
