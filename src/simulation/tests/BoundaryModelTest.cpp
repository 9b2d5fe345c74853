// Whole-model tests of boundaries and sources: the series chain (interpolation, modification)
// feeds the boundary fluxes and the sources of generated models, and the programs' stored states
// are compared with uniform flow, Poleni's weir law, a level hydrograph and the rain volume.
#include "HydraulicModel.h"
#include "ModelRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <regex>
#include <string>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::HydraulicModel;
using simulation::testing::ModelRun;
using simulation::testing::RunOptions;
using simulation::testing::runModel;
using simulation::testing::Side;

constexpr double g = 9.81;
const char* boundaryCommand =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
    R"("FRICTION":{"type":"manning"},"BOUNDARY":{"STANDARD":[{"string":"a"}]}},)"
    R"("GEOMETRY":{"STRINGDEF":[{"name":"a"}]}}}}})";
const char* sourceCommand =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
    R"("SOURCE":{"REGIONS":[{"region":"a"}]}},"GEOMETRY":{"REGIONDEF":[{"name":"a"}]}}}}})";

// Boundary data rules (ModfInfo code) and record positions used below.
constexpr int perLength = 1;  // V[w] = V[r1] / length of node string A
constexpr int weir = 3;       // V[w] = Poleni rate from crest V[r1], coefficients V[r2], V[r3]
constexpr int mmPerHour = 7;  // V[w] = V[r1] / 3600000

void planBoundaries(HydraulicModel& model) {
  model.planShallowWaterCore();
  for (KernelID id : {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation,
                      KernelID::EdgeDataModification, KernelID::HydBoundaryFluxes}) {
    model.plan(id);
  }
}

void planSources(HydraulicModel& model) {
  model.planShallowWaterCore();
  for (KernelID id : {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::HydSource}) {
    model.plan(id);
  }
}

// A channel of Manning roughness n on slope S, fed at its west side by a "uniform_in" inflow of
// the hydrograph (t, Q m3/s); friction is on.
void feedFromWest(HydraulicModel& model, double S, double n, const std::vector<std::array<double, 2>>& hydrograph) {
  model.setCellArray(DataID::Friction, std::vector<double>(model.mesh().cellCount, n));
  model.setParameter(ParameterID::FrictionOn, {1});
  model.setParameter(ParameterID::FrictionType, {1});
  const int upstream = model.addNodeStringOnSide(Side::West);
  const int inflow = model.addBoundary(Side::West, 100, -1, 0, {0.0, S, 0.0});
  model.interpolateEdge(model.addSeries(hydrograph), 0, upstream, inflow, 0);
  model.modifyEdge({perLength, 2, 0, 0, 0, 0, 0}, upstream, upstream, inflow);
}

void feedFromWest(HydraulicModel& model, double S, double n, double Q) {
  feedFromWest(model, S, n, {{0.0, Q}, {1e6, Q}});
}

void planFriction(HydraulicModel& model) {
  model.planOnce(KernelID::InitFrictionFeatures);
  model.plan(KernelID::HydFriction);
}

double waterVolume(const HydraulicModel& model, const std::vector<double>& state, const std::vector<double>& bed) {
  double volume = 0.0;
  for (int cell = 0; cell < model.mesh().cellCount; ++cell) volume += (state[3 * cell] - bed[cell]) * model.cellArea();
  return volume;
}

// --- Uniform flow -------------------------------------------------------------------------------

// The inflow of the uniform flow below jumps to 1e300 m3/s at 35 s: the first step after the
// jump makes the state overflow, and the run stops there, naming the time, the cell and the
// array, with exit code 1; the results file keeps the outputs before.
TEST(UniformFlow, AnInflowThatOverflowsTheStateStopsTheRunAtItsStep) {
  const double S = 0.001, n = 0.03, Q = 10.0, jump = 35.0;
  HydraulicModel model(40, 2, 5.0);
  model.setBed([=](double x, double) { return -S * x; });
  model.setSurface([=](double x, double) { return -S * x + 0.6; });
  feedFromWest(model, S, n, {{0.0, Q}, {jump, Q}, {jump + 1e-6, 1e300}, {1e6, 1e300}});
  model.addBoundary(Side::East, 104, 1, 0, {S});
  planBoundaries(model);
  planFriction(model);

  RunOptions options;
  options.end = 100.0;
  options.out = 10.0;
  const ModelRun run = runModel("overflowing_inflow", model.spec(boundaryCommand), options);
  ASSERT_EQ(run.result.exitCode, 1) << run.printed();
  std::smatch found;
  const std::regex stop(R"(no longer a finite number at t = ([0-9.e+-]+) s after [0-9]+ steps: 'CellsAll/HydState' of element ([0-9]+))");
  ASSERT_TRUE(std::regex_search(run.result.err, found, stop)) << run.result.err;
  EXPECT_NE(run.result.err.find("the results file 'results.h5' holds the outputs before this time."), std::string::npos)
      << run.result.err;
  const double t = std::stod(found[1]);
  const int cell = std::stoi(found[2]);
  EXPECT_GT(t, jump);
  EXPECT_LT(t, jump + 1.0) << "the stable step is about 0.5 s";
  EXPECT_LT(model.centroid(cell)[0], 5.0) << "a cell beside the inflow";
  EXPECT_EQ(run.stored("CellsAll/HydState", 3).size(), 3u * model.mesh().cellCount) << "the output at 30 s";
}

// A 200 m channel of slope S = 0.001 and Manning n = 0.03 fed with Q = 10 m3/s over 10 m width
// from a "uniform_in" boundary and drained by "uniform_out": the depth converges to the normal
// depth (n q / sqrt(S))^(3/5) within 1 % and the node-string discharge equals Q within 1 %.
TEST(UniformFlow, DepthReachesNormalDepthAndTheDischargeIsTheInflow) {
  const double S = 0.001, n = 0.03, width = 10.0, Q = 10.0;
  const double normalDepth = std::pow(n * (Q / width) / std::sqrt(S), 0.6);
  HydraulicModel model(40, 2, 5.0);
  model.setBed([=](double x, double) { return -S * x; });
  model.setSurface([=](double x, double) { return -S * x + 0.6; });
  feedFromWest(model, S, n, Q);
  const int middle = model.addNodeStringAcross(20);
  model.addBoundary(Side::East, 104, 1, 0, {S});
  planBoundaries(model);
  planFriction(model);

  RunOptions options;
  options.end = 3000.0;
  options.out = 3000.0;
  options.outputs = {"ns_hyd_discharge"};
  const ModelRun run = runModel("uniform_flow", model.spec(boundaryCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();

  const std::vector<double> state = run.stored("CellsAll/HydState", 1);
  for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
    const double x = model.centroid(cell)[0];
    if (x < 50.0 || x > 150.0) continue;  // away from the boundaries' adjustment
    EXPECT_NEAR(state[3 * cell] + S * x, normalDepth, 0.01 * normalDepth) << "cell at x = " << x;
  }
  const std::vector<double> strings = run.stored("NodeStrg/HydState", 1);
  EXPECT_NEAR(strings[7 * middle + 1], Q, 0.01 * Q);
}

// A dry 100 m channel of slope 0.001 (Manning n = 0.03), closed by walls, wetted by a
// "uniform_in" inflow of Q = 1 m3/s at CFLnumber 0.9: the inflow limits the step from the first
// one on, no depth goes below zero (the mass check's -1e-12 m), the channel holds exactly Q t
// (1e-9 relative) at 100 s and 200 s, and the front has reached its far end by 200 s.
TEST(UniformFlow, DryChannelWettedByAnInflowKeepsItsWaterNonNegativeAndExact) {
  const double S = 0.001, Q = 1.0;
  HydraulicModel model(20, 2, 5.0);
  model.setBed([=](double x, double) { return -S * x; });
  model.setSurface([](double, double) { return -1.0; });  // below the bed: dry
  feedFromWest(model, S, 0.03, Q);
  planBoundaries(model);
  planFriction(model);

  RunOptions options;
  options.end = 200.0;
  options.out = 100.0;
  const ModelRun run = runModel("dry_channel_inflow", model.spec(boundaryCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  EXPECT_EQ(run.result.out.find("MASS BALANCE PROBLEM"), std::string::npos) << run.result.out;

  const std::vector<double> bed = model.spec(boundaryCommand).arrays.at(DataID::BottomEl);
  for (int index : {1, 2}) {
    const std::vector<double> state = run.stored("CellsAll/HydState", index);
    for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
      EXPECT_GE(state[3 * cell] - bed[cell], -1e-12) << "output " << index << ", cell " << cell;
    }
    EXPECT_NEAR(waterVolume(model, state, bed) / (Q * 100.0 * index), 1.0, 1e-9) << "output " << index;
  }
  const std::vector<double> end = run.stored("CellsAll/HydState", 2);
  double farthestWet = 0.0;
  for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
    if (end[3 * cell] - bed[cell] > 0.001) farthestWet = std::max(farthestWet, model.centroid(cell)[0]);
  }
  EXPECT_GT(farthestWet, 95.0);
}

// --- Weir -------------------------------------------------------------------------------------

// A flat 40 m basin, 4 m wide, fed with Q = 2 m3/s and drained over a "weir_out_constant"
// boundary with crest 1 m and Poleni coefficient mu = 0.6: at steady state the head over the crest
// is (3 q / (2 mu sqrt(2 g)))^(2/3) (q = Q / width) within 1 %, and the outflow equals Q within 1 %.
TEST(Weir, HeadOverTheCrestFollowsPoleni) {
  const double width = 4.0, Q = 2.0, crest = 1.0, mu = 0.6;
  const double head = std::pow(1.5 * (Q / width) / (mu * std::sqrt(2.0 * g)), 2.0 / 3.0);
  HydraulicModel model(20, 2, 2.0);
  model.setBed([](double, double) { return 0.0; });
  model.setSurface([=](double, double) { return crest + 0.2; });
  const int upstream = model.addNodeStringOnSide(Side::West);
  const int outlet = model.addNodeStringOnSide(Side::East);
  const int inflow = model.addBoundary(Side::West, 100, -1, 2);
  const int weirRecord = model.addBoundary(Side::East, 106, 1, 0, {0, 0, 0, 0, 0, crest, mu, 0.0});
  model.interpolateEdge(model.addSeries({{0.0, Q}, {1e6, Q}}), 0, upstream, inflow, 0);
  model.modifyEdge({perLength, 2, 0, 0, 0, 0, 0}, upstream, upstream, inflow);
  model.modifyEdge({weir, 3, 5, 6, 7, 0, 0}, outlet, outlet, weirRecord);
  planBoundaries(model);

  RunOptions options;
  options.end = 600.0;
  options.out = 600.0;
  options.outputs = {"ns_hyd_discharge"};
  const ModelRun run = runModel("weir", model.spec(boundaryCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();

  const std::vector<double> strings = run.stored("NodeStrg/HydState", 1);
  EXPECT_NEAR(strings[7 * outlet] - crest, head, 0.01 * head) << "mean level at the weir";
  EXPECT_NEAR(strings[7 * outlet + 1], Q, 0.01 * Q) << "discharge over the weir";
}

// --- Level hydrograph ---------------------------------------------------------------------------

// A flat basin behind a "zhydrograph" boundary whose level rises from 1.0 m to 1.2 m over
// 1000 s: the basin's water surface follows the series within 3 mm at 500 s and 1000 s (the
// boundary drives the filling inflow with a level difference of about 2.5 mm).
TEST(LevelHydrograph, BasinSurfaceFollowsTheSeries) {
  HydraulicModel model(20, 2, 2.0);
  model.setBed([](double, double) { return 0.0; });
  model.setSurface([](double, double) { return 1.0; });
  const int side = model.addNodeStringOnSide(Side::West);
  const int level = model.addBoundary(Side::West, 114, 1, 0, {0.0, 1.0});
  model.interpolateEdge(model.addSeries({{0.0, 1.0}, {1000.0, 1.2}, {1e6, 1.2}}), 0, side, level, 0);
  planBoundaries(model);

  RunOptions options;
  options.end = 1000.0;
  options.out = 500.0;
  const ModelRun run = runModel("level_hydrograph", model.spec(boundaryCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  for (int index : {1, 2}) {
    const double expected = 1.0 + 0.2 * index / 2.0;
    const std::vector<double> state = run.stored("CellsAll/HydState", index);
    for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
      EXPECT_NEAR(state[3 * cell], expected, 0.003) << "t = " << 500 * index << " s, cell " << cell;
    }
  }
}

// --- Sources ------------------------------------------------------------------------------------

// A closed 8 m x 4 m basin with rain of 36 mm/h (1e-5 m/s) on every cell: after 100 s the water
// volume has grown by rate x area x time = 0.032 m3, to round-off (1e-12 relative).
TEST(Rain, VolumeGainIsRateTimesAreaTimesTime) {
  HydraulicModel model(8, 4, 1.0);
  model.setBed([](double, double) { return 0.0; });
  model.setSurface([](double, double) { return 0.5; });
  std::vector<int> cells(model.mesh().cellCount);
  std::iota(cells.begin(), cells.end(), 0);
  const int rain = model.addSource(cells, 10);
  model.interpolateCell(model.addSeries({{0.0, 36.0}, {1e6, 36.0}}), rain, 0);
  model.modifyCell({mmPerHour, 1, 0, 0, 0, 0, 0}, rain);
  planSources(model);

  RunOptions options;
  options.end = 100.0;
  options.out = 100.0;
  const ModelRun run = runModel("rain", model.spec(sourceCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const std::vector<double> bed(model.mesh().cellCount, 0.0);
  const double gain = waterVolume(model, run.stored("CellsAll/HydState", 1), bed) -
                      waterVolume(model, run.stored("CellsAll/HydState", 0), bed);
  EXPECT_NEAR(gain, 1e-5 * 32.0 * 100.0, 1e-12 * 16.0);
}

// A sink of 0.01 m/s over 5 cm of water for 10 s: "available" empties the cells to exactly zero
// depth and never below; "exact" with SafeMode 1 drives the depth negative and stops the run.
TEST(Sink, AvailableStopsAtZeroDepthAndExactOverdraftStopsTheRun) {
  struct Case {
    const char* name;
    int sinkType;
    int exitCode;
  };
  for (const Case c : {Case{"available", 11, 0}, Case{"exact", 10, 1}}) {
    HydraulicModel model(4, 2, 1.0);
    model.setBed([](double, double) { return 0.0; });
    model.setSurface([](double, double) { return 0.05; });
    std::vector<int> cells(model.mesh().cellCount);
    std::iota(cells.begin(), cells.end(), 0);
    const int sink = model.addSource(cells, c.sinkType);
    model.interpolateCell(model.addSeries({{0.0, -36000.0}, {1e6, -36000.0}}), sink, 0);
    model.modifyCell({mmPerHour, 1, 0, 0, 0, 0, 0}, sink);
    planSources(model);

    RunOptions options;
    options.end = 10.0;
    options.out = 10.0;
    const ModelRun run = runModel(std::string("sink_") + c.name, model.spec(sourceCommand), options);
    ASSERT_EQ(run.result.exitCode, c.exitCode) << c.name << "\n" << run.printed();
    if (c.exitCode == 0) {
      const std::vector<double> state = run.stored("CellsAll/HydState", 1);
      for (int cell = 0; cell < model.mesh().cellCount; ++cell) EXPECT_EQ(state[3 * cell], 0.0) << cell;
      EXPECT_EQ(run.result.out.find("MASS BALANCE PROBLEM"), std::string::npos);
    } else {
      EXPECT_NE(run.result.out.find("MASS BALANCE PROBLEM: h = "), std::string::npos);
      EXPECT_NE(run.result.err.find(" -> ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved\n"),
                std::string::npos)
          << run.result.err;
    }
  }
}

}  // namespace
