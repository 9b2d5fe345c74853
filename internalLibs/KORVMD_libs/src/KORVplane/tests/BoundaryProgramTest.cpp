// The outer boundaries of a plane region run by the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) on generated quadrilateral channels, against closed
// forms at steady state:
//   - a hydrograph into an inclined Strickler channel and an h-Q outflow by its slope keep the
//     normal depth h_n = (Q / (k W sqrt(S)))^(3/5) mid-channel within 1 % by either weighting,
//     the console's outflow equal to its inflow within 1 %; an h-Q table holds the level that
//     carries Q within 1 cm;
//   - the head over a weir (fixed my) within 2 % of Poleni, Q = (2/3) my W sqrt(2g) H^(3/2), the
//     depth before a free gate within 2 % of the gate law, and a controller that lowers the gate
//     to its sill shuts the outflow; every column before a weir carries the inflow within 2 %;
//   - a water level fills a basin only where inflow is possible; supercritical flow leaves
//     through a zero-gradient rim in full; a discharge above what the inflow section holds
//     enters in full (the volume gains Q t within 1e-6 relative);
//   - every kind in one run gives the same results with 1 and 15 threads;
//   - a boundary on a string that is not at the rim or that the mesh lacks stops the run with
//     exit 1, naming the BOUNDARY and its string.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"
#include "KORVplane/hydraulics/KPGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;

constexpr double g = 9.81;

// A channel of nx by ny quadrilaterals of dx by dy over the bed z, its rims the nodestrings
// "west", "east", "south" and "north".
struct Channel {
  int nx, ny;
  double dx, dy;
  std::function<double(double, double)> z;

  std::string mesh() const { return planetest::rectangleMesh(nx, ny, dx, dy, false, z) + planetest::rimNodestrings(nx, ny); }
  // The mean of the values of the cells in column i.
  double columnMean(const std::vector<double>& values, int i) const {
    double sum = 0.0;
    for (int j = 0; j < ny; ++j) sum += values.at(static_cast<std::size_t>(j * nx + i));
    return sum / ny;
  }
  double bedAt(int i, int j) const { return z((i + 0.5) * dx, (j + 0.5) * dy); }
  // The mean water level of the cells in column i.
  double levelIn(const std::vector<double>& depth, int i) const {
    double sum = 0.0;
    for (int j = 0; j < ny; ++j) sum += depth.at(static_cast<std::size_t>(j * nx + i)) + bedAt(i, j);
    return sum / ny;
  }
};

std::string constantSeries(double value) { return "0 " + std::to_string(value) + "\n1e6 " + std::to_string(value) + "\n"; }

// The region over the channel with the boundaries, started at the initial state.
PlaneRegion channelRegion(const std::vector<std::string>& boundaries, const std::string& initial, double runTime) {
  PlaneRegion region;
  region.strings = {"west", "east", "south", "north"};
  region.boundaries = boundaries;
  region.initial = initial;
  region.timestep = "total_run_time = " + std::to_string(runTime) + "\nmaximum_time_step = 2\n";
  region.output = "console_time_step = " + std::to_string(runTime) + "\n";
  return region;
}

std::string atRest(double depth) {
  return "type = index_table\nindex = ( 1 )\nh = ( " + std::to_string(depth) + " )\nu = ( 0 )\nv = ( 0 )\n";
}

TEST(PlaneBoundaryProgram, AHydrographAndAnHQOutflowKeepNormalFlowInAnInclinedStricklerChannel) {
  const double slope = 0.002, q = 3.0, width = 6.0, length = 100.0, k = 30.0;
  const double hn = std::pow(q / (k * width * std::sqrt(slope)), 0.6);
  const Channel channel{20, 3, 5.0, 2.0, [&](double x, double) { return slope * (length - x); }};
  const std::string inflow = "type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n";
  for (const char* weighting : {"conveyance", "area"}) {
    SCOPED_TRACE(weighting);
    const ProgramRun run(weighting);
    run.write("channel.2dm", channel.mesh());
    run.write("inflow.txt", constantSeries(q));
    const std::string weighted = std::string("weighting_type = ") + weighting + "\n";
    const PlaneRegion region = channelRegion(
        {inflow + weighted, "type = hqrelation\nstring_name = east\nslope = 2\n" + weighted}, atRest(0.3), 3000.0);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> depth = run.cells("channel", "Depth", 1);
    EXPECT_NEAR(channel.columnMean(depth, 10), hn, 0.01 * hn);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qin[1]"), q, 1e-9);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q) << result.out;
  }
}

TEST(PlaneBoundaryProgram, AnHQTableHoldsTheLevelThatCarriesTheInflow) {
  const double slope = 0.002, q = 3.0;
  const Channel channel{20, 3, 5.0, 2.0, [&](double x, double) { return slope * (100.0 - x); }};
  const ProgramRun run;
  run.write("channel.2dm", channel.mesh());
  run.write("inflow.txt", constantSeries(q));
  run.write("rating.txt", "0 0\n1 6\n2 12\n");  // Q = 6 z: 3 m3/s at 0.5 m
  const PlaneRegion region =
      channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n",
                     "type = hqrelation\nstring_name = east\nfile = rating.txt\n"},
                    atRest(0.5), 3000.0);
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NEAR(channel.levelIn(run.cells("channel", "Depth", 1), 19), 0.5, 0.01);
  EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q);
}

// A hydrograph of 1.2 m3/s into a flat channel 4 m wide that leaves over a structure at its east
// rim; my = 0.6.
TEST(PlaneBoundaryProgram, SteadyHeadsBeforeAWeirAndAFreeGateFollowTheirLaws) {
  const double q = 1.2, width = 4.0, my = 0.6;
  const Channel channel{10, 2, 2.0, 2.0, [](double, double) { return 0.0; }};
  struct Case {
    const char* name;
    std::string outlet;
    std::function<void(double level)> check;
  };
  const Case cases[] = {
      {"weir, crest 1.0 m: Poleni", "type = weir\nstring_name = east\nmy = 0.6\nfile = structure.txt\n",
       [&](double level) {
         const double head = std::pow(q / (2.0 / 3.0 * my * width * std::sqrt(2.0 * g)), 2.0 / 3.0);
         EXPECT_NEAR(level - 1.0, head, 0.02 * head);
       }},
      {"gate 0.1 m over its sill: the gate law", "type = gate\nstring_name = east\nmy = 0.6\nfile = structure.txt\n",
       [&](double level) { EXPECT_NEAR(width * KorvPlane::Gate(my).getFreeDischarge(0.1, level), q, 0.02 * q); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run(c.name[0] == 'w' ? "weir" : "gate");
    run.write("channel.2dm", channel.mesh());
    run.write("inflow.txt", constantSeries(q));
    run.write("structure.txt", constantSeries(c.name[0] == 'w' ? 1.0 : 0.1));
    const PlaneRegion region =
        channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n", c.outlet},
                      atRest(1.2), 2000.0);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q);
    c.check(channel.levelIn(run.cells("channel", "Depth", 1), 9));
  }
}

// 10 m3/s through a flat channel of 120 m by 10 m (2 m squares) over a weir at its east rim, crest
// 2 m above the bed, my = 0.6, started near its steady state: after 10 min every column of cells
// carries the inflow, sum(h u dy), within 2 %, with the same results on 1 and 15 threads.
TEST(PlaneBoundaryProgram, EveryColumnBeforeAWeirCarriesTheInflow) {
  const double q = 10.0, width = 10.0, my = 0.6;
  const Channel channel{60, 5, 2.0, 2.0, [](double, double) { return 100.0; }};
  const double head = std::pow(q / (2.0 / 3.0 * my * width * std::sqrt(2.0 * g)), 2.0 / 3.0);
  const double depth = 2.0 + head;
  std::vector<double> ends[2];
  for (int threads : {1, 15}) {
    const ProgramRun run("threads" + std::to_string(threads));
    run.write("channel.2dm", channel.mesh());
    run.write("inflow.txt", constantSeries(q));
    run.write("crest.txt", constantSeries(102.0));
    PlaneRegion region = channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n",
                                        "type = weir\nstring_name = east\nmy = 0.6\nfile = crest.txt\n"},
                                       "type = index_table\nindex = ( 1 )\nh = ( " + std::to_string(depth) +
                                           " )\nu = ( " + std::to_string(q / width / depth) + " )\nv = ( 0 )\n",
                                       600.0);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q);
    const std::vector<double> h = run.cells("channel", "Depth", 1), u = run.cells("channel", "VelocityX", 1);
    for (int i = 0; i < channel.nx; ++i) {
      double carried = 0.0;
      for (int j = 0; j < channel.ny; ++j) {
        const std::size_t k = static_cast<std::size_t>(j * channel.nx + i);
        carried += h[k] * u[k] * channel.dy;
      }
      EXPECT_NEAR(carried, q, 0.02 * q) << "column " << i + 1;
    }
    ends[threads == 1 ? 0 : 1] = h;
  }
  EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
}

TEST(PlaneBoundaryProgram, AControllerThatLowersAGateToItsSillShutsTheOutflow) {
  const Channel channel{10, 2, 2.0, 2.0, [](double, double) { return 0.0; }};
  const ProgramRun run;
  run.write("channel.2dm", channel.mesh());
  run.write("inflow.txt", constantSeries(1.2));
  // The gate starts 0.3 m open and goes down by 2 mm/s as long as cell 1 stands above 0 m.
  const std::string controller =
      "CONTROLLER {\n   name = lowering\n   type = PID\n"
      "   MONITORED_VARIABLE {\n      name = level\n      type = wse\n      position = channel.1\n"
      "      root_value = 0\n      coefficients = gate:( 0 -1 0 )\n   }\n"
      "   MANIPULATED_VARIABLE {\n      name = gate\n      position = channel.east\n      start_value = 0.3\n"
      "      max_change_rate = 0.002\n      range = ( 0 1 )\n   }\n}\n";
  const PlaneRegion region =
      channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n",
                     "type = gate\nstring_name = east\nmy = 0.6\n"},
                    atRest(1.2), 600.0);
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1, controller));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(planetest::lastConsoleValue(result.out, " Qout[2]"), 0.0) << result.out;
}

TEST(PlaneBoundaryProgram, AWaterLevelFillsABasinOnlyWhereInflowIsPossible) {
  const Channel basin{6, 3, 2.0, 2.0, [](double, double) { return 100.0; }};
  for (const char* inflow : {"yes", "no"}) {
    SCOPED_TRACE(inflow);
    const ProgramRun run(inflow);
    run.write("channel.2dm", basin.mesh());
    run.write("level.txt", constantSeries(101.0));
    const PlaneRegion region = channelRegion(
        {"type = zhydrograph\nstring_name = west\nfile = level.txt\ninflow_possible = " + std::string(inflow) + "\n"},
        atRest(0.5), 1500.0);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> depth = run.cells("channel", "Depth", 1);
    const double expected = std::string(inflow) == "yes" ? 101.0 : 100.5;
    for (int i : {0, 5}) EXPECT_NEAR(basin.levelIn(depth, i), expected, 0.01) << "column " << i;
  }
}

TEST(PlaneBoundaryProgram, SupercriticalFlowLeavesThroughAZeroGradientRimInFull) {
  const double slope = 0.05, q = 2.0, width = 4.0;
  const Channel channel{20, 2, 3.0, 2.0, [&](double x, double) { return slope * (60.0 - x); }};
  const ProgramRun run;
  run.write("channel.2dm", channel.mesh());
  run.write("inflow.txt", constantSeries(q));
  const PlaneRegion region = channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 50\n",
                                            "type = zero_gradient\nstring_name = east\n"},
                                           "type = dry\n", 600.0);
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const double h = channel.columnMean(run.cells("channel", "Depth", 1), 10);
  EXPECT_GT(q / (width * h) / std::sqrt(g * h), 1.0) << "supercritical";
  EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q) << result.out;
}

TEST(PlaneBoundaryProgram, ADischargeAboveWhatTheInflowSectionHoldsEntersInFull) {
  const double q = 40.0, cellArea = 4.0;
  const Channel channel{8, 2, 2.0, 2.0, [](double, double) { return 0.0; }};
  const ProgramRun run;
  run.write("channel.2dm", channel.mesh());
  run.write("inflow.txt", constantSeries(q));
  // The section's top lies 5 cm above its bed.
  const PlaneRegion region = channelRegion(
      {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\nmax_interval = 0.05\n"}, atRest(1.0),
      20.0);
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const auto volume = [&](unsigned index) {
    double sum = 0.0;
    for (double h : run.cells("channel", "Depth", index)) sum += h * cellArea;
    return sum;
  };
  const double t = run.timeOf("channel", "Depth", 1);
  EXPECT_GE(t, 20.0);
  EXPECT_NEAR(volume(1) - volume(0), q * t, 1e-6 * q * t);
}

// Two regions hold every kind between them: a hydrograph, an h-Q outflow, a weir and a gate on
// one, a water level, a zero gradient and a wall on the other.
TEST(PlaneBoundaryProgram, EveryKindGivesTheSameResultsWithOneAndFifteenThreads) {
  const Channel channel{12, 4, 2.0, 1.5, [](double x, double y) { return 0.01 * (24.0 - x) + 0.02 * y; }};
  PlaneRegion inlet = channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n",
                                     "type = hqrelation\nstring_name = east\nslope = 1\n",
                                     "type = weir\nstring_name = north\nmy = 0.6\nfile = crest.txt\n",
                                     "type = gate\nstring_name = south\nfile = gate.txt\n"},
                                    atRest(0.4), 200.0);
  inlet.name = "inlet";
  inlet.mesh = "inlet.2dm";
  PlaneRegion basin = channelRegion({"type = zhydrograph\nstring_name = west\nfile = level.txt\n",
                                     "type = zero_gradient\nstring_name = east\n", "type = wall\nstring_name = north\n"},
                                    atRest(0.2), 200.0);
  basin.name = "basin";
  basin.mesh = "basin.2dm";
  std::vector<std::vector<double>> results[2];
  for (int k = 0; k < 2; ++k) {
    const int threads = k == 0 ? 1 : 15;
    const ProgramRun run("threads" + std::to_string(threads));
    run.write("inlet.2dm", channel.mesh());
    run.write("basin.2dm", channel.mesh());
    run.write("inflow.txt", "0 0.5\n100 2\n1e6 2\n");
    run.write("crest.txt", constantSeries(0.45));
    run.write("gate.txt", "0 0.3\n100 0.1\n1e6 0.1\n");
    run.write("level.txt", "0 0.3\n200 0.6\n1e6 0.6\n");
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({inlet, basin}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const char* region : {"inlet", "basin"})
      for (const char* quantity : {"Depth", "VelocityX", "VelocityY"}) results[k].push_back(run.cells(region, quantity, 1));
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST(PlaneBoundaryProgram, ABoundaryOnAStringOffTheRimOrMissingStopsTheRunNamingBlockAndString) {
  const Channel channel{20, 3, 5.0, 2.0, [](double x, double) { return 0.002 * (100.0 - x); }};
  const ProgramRun run;
  run.write("channel.2dm", channel.mesh() + planetest::columnNodestring(20, 3, 10, "middle"));
  run.write("inflow.txt", constantSeries(3.0));
  PlaneRegion region = channelRegion({"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n",
                                      "type = hqrelation\nstring_name = middle\nslope = 2\n"},
                                     atRest(0.3), 100.0);
  region.strings.push_back("middle");
  const korv::testing::ProcessResult inner = run.run(planetest::commandFile({region}, 1));
  EXPECT_EQ(inner.exitCode, 1);
  EXPECT_NE(Korvella::test::unwrapped(inner.err)
                .find("The boundary on the string 'middle' (hqrelation) lies on the nodestring 'middle' of the mesh "
                      "file './channel.2dm', which runs inside the mesh"),
            std::string::npos)
      << inner.err;
  EXPECT_FALSE(run.exists("results.h5"));

  region.strings.pop_back();
  const korv::testing::ProcessResult unknown =
      run.program("KRv4_converter", {run.write("unknown.krc", planetest::commandFile({region}, 1)), "-o", "unknown.json"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Block-Error in Block BOUNDARY"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("'string_name' 'middle' not found in any STRINGDEF block."), std::string::npos)
      << unknown.err;
}

}  // namespace
