// Faulty plane models through the programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup ->
// KRv4_KORVMD_omp, up to the first program that fails): input that would make a state of no
// number, a run that could never end or a step no run can take ends with exit code 1 and a
// message naming the block, file or value, never with NaN written and the run passed off as
// done; so does a state that stops being finite during the run, and a results file deleted
// while the run goes on.
#include "BedloadProgramSupport.h"
#include "SuspensionProgramSupport.h"

#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using planetest::Flume;
using planetest::PlaneRegion;
using planetest::ProgramRun;
using korv::testing::ProcessResult;

// Converter, setup and simulation, up to the first that fails; the error streams of all.
ProcessResult throughThePrograms(const ProgramRun& run, const std::string& krc,
                                 const std::function<void(int)>& whileRunning = {}) {
  run.write("sim.json", R"({"SIMULATION": {}})");
  ProcessResult result = run.program("KRv4_converter", {run.write("model.krc", krc), "-o", "model.json"});
  std::string errors = result.err;
  if (result.exitCode == 0) {
    result = run.program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"});
    errors += result.err;
  }
  if (result.exitCode == 0) {
    korv::testing::ProcessOptions options;
    options.workingFolder = run.folder();
    options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
    options.whileRunning = whileRunning;
    result = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp",
                                       {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5", "-n", "2"},
                                       run.folder(), options);
    errors += result.err;
  }
  result.err = Korvella::test::unwrapped(errors);
  return result;
}

// The channel of the output tests over 100 s, its inflow 1 m3/s unless a row gives its own.
struct Channel {
  PlaneRegion region = planetest::channelRegion(100.0);
  std::string mesh = planetest::channelMesh();
  std::string inflow = "0 1\n1e6 1\n";
};

// A dry sand pile of 8 m that collapses by gravitational transport.
Flume sandPile() {
  Flume model;
  model.name = "pile";
  model.nx = 8;
  model.dx = 1.0;
  model.ny = 2;
  model.wse = -1.0;
  model.u = 0.0;
  model.runTime = 10.0;
  model.bedMaterial = planetest::singleClassBed(-1.0);
  model.dip = [](double x) { return -1.5 * std::max(0.0, 1.0 - std::fabs(x - 4.0) / 3.0); };
  model.morphologyExtra = "GRAVITATIONAL_TRANSPORT {\n   index = ( 1 )\n   angle_failure_dry = ( 20 )\n"
                          "   angle_failure_wetted = ( 20 )\n   angle_failure_deposited = ( 20 )\n}\n";
  return model;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(PlaneFaultProgram, EveryFaultEndsTheRunNamingWhatIsWrong) {
  struct Row {
    const char* name;
    // Writes the model's files into the run's folder; the command file.
    std::function<std::string(const ProgramRun&)> model;
    std::string message;  // in the error streams, unwrapped
  };
  const auto channel = [](const std::function<void(Channel&)>& damage) {
    return [damage](const ProgramRun& run) {
      Channel c;
      damage(c);
      run.write("channel.2dm", c.mesh);
      run.write("inflow.txt", c.inflow);
      return planetest::commandFile({c.region}, 2);
    };
  };
  const auto flume = [](const std::function<Flume()>& make) {
    return [make](const ProgramRun& run) {
      const Flume model = make();
      run.write(model.name + ".2dm", model.mesh());
      run.write("concentration.txt", "0 -1e308\n1e6 -1e308\n");
      return planetest::commandFile({model.region()}, 2);
    };
  };
  // The channel with its INITIAL lists from `key` on replaced by `lists`.
  const auto initialFrom = [&channel](const std::string& key, const std::string& lists) {
    return channel([key, lists](Channel& c) {
      c.region.initial = c.region.initial.substr(0, c.region.initial.find(key)) + lists;
    });
  };
  const Row rows[] = {
      {"inflow_-1e308", channel([](Channel& c) { c.inflow = "0 -1e308\n1e6 -1e308\n"; }),
       "inflow.txt on line 1: the value '-1e308' lies beyond 1e300 in magnitude, which no series of a river model "
       "holds."},
      {"suspended_inflow_-1e308",
       flume([] {
         planetest::Suspension pollutant;
         pollutant.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = concentration.txt\n"
                                 "mixture = sand\n"};
         Flume model = planetest::suspendedFlume("polluted", pollutant);
         model.strings = {"west"};
         return model;
       }),
       "concentration.txt on line 1: the value '-1e308' lies beyond 1e300 in magnitude"},
      {"layer_bottom_-1e308",
       flume([] {
         Flume model = sandPile();
         model.bedMaterial = planetest::singleClassBed(-1e308);
         return model;
       }),
       "Tag-Error in bottom_elevation from Block LAYER (on line "},
      {"node_at_1e308", channel([](Channel& c) { c.mesh = replaced(c.mesh, "ND 1 0 ", "ND 1 1e308 "); }),
       "number '1e308' out of range (mesh file <"},
      // A node far out stretches its cells beyond anything the model can step through.
      {"node_at_9e9", channel([](Channel& c) { c.mesh = replaced(c.mesh, "ND 1 0 ", "ND 1 9e9 "); }),
       "channel.2dm' is refused. The mesh spans 9e+09 m, "},
      {"depth_1e20", initialFrom("h = ( ", "h = ( 99999999999999999999 )\nu = ( 0 )\nv = ( 0 )\n"),
       "INITIAL h = 1e+20 m for the material index 1 of the mesh '"},
      {"total_run_time_1e308", channel([](Channel& c) { c.region = planetest::channelRegion(1e308); }),
       "The total_run_time 1e+308 s of the KORVPLANE_2D region 'channel' cannot be run: so far out the clock no "
       "longer resolves its steps of 1 s (maximum_time_step)"},
      // The waves over a depth of 1e308 m would allow no step: the depth is refused against
      // the mesh before any step (the step's own refusal: TimeStepTest).
      {"depth_1e308",
       flume([] {
         Flume model = sandPile();
         model.depth = 1e308;
         return model;
       }),
       "INITIAL h = 1e+308 m for the material index "},
      // A start at 1e300 m/s: its momentum fluxes are no numbers after the first step.
      {"state_no_longer_finite", initialFrom("u = ( ", "u = ( 1e300 )\nv = ( 0 )\n"),
       "The region 'channel' stopped in its step to t = "},
  };
  for (const Row& row : rows) {
    const ProgramRun run(row.name);
    const ProcessResult result = throughThePrograms(run, row.model(run));
    EXPECT_EQ(result.exitCode, 1) << row.name << "\n" << result.out.substr(0, 3000) << result.err;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << row.name << ": " << result.err;
    EXPECT_EQ(result.out.find("successfully processed"), std::string::npos) << row.name;
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "terminate called"})
      EXPECT_EQ(result.err.find(report), std::string::npos) << row.name << ": " << result.err;
  }
}

// A dredged pit filling with 0.2 mm sand in suspension, its bed erodible up to the h-Q outlet,
// whose slope (30 per mill against the reach's 1) draws the flow down there: the outlet cuts back
// into the reach, its sand picked up into the water, until a cell holds more sediment than water.
Flume cuttingOutlet() {
  planetest::Suspension sand;
  sand.parameter = "number_susp_fractions = 1\nscheme = upwind\ndiffusion = off\nsediment_exchange = on\n";
  sand.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = concentration.txt\nmixture = sand\n",
                     "type = out_down\nstring_name = east\n"};
  Flume model;
  model.name = "pit";
  model.nx = 20;
  model.ny = 4;
  model.dx = 10.0;
  model.dy = 2.5;
  model.slope = 0.001;
  model.dip = [](double x) { return x > 60.0 && x < 140.0 ? 2.0 * std::sin(M_PI * (x - 60.0) / 80.0) : 0.0; };
  model.wse = 1.2;
  model.u = 0.5;
  model.runTime = 120.0;
  model.diameters = "0.2";
  model.bedMaterial = planetest::singleClassBed(-5.0);
  model.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n",
                      "type = hqrelation\nstring_name = east\nslope = 30\n"};
  model.bedloadExtra = planetest::krcBlock("BOUNDARY", "type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
  model.morphologyExtra = sand.block();
  return model;
}

// A run whose flow breaks down ends with exit code 1 naming the region, the cell, the time and
// what is likely wrong, not as a success: an h-Q outflow told by its table to pass 5000 m3/s
// through the channel's 6 m reaches its velocity cap; the outlet of cuttingOutlet cuts back until
// a cell holds more sediment than water.
TEST(PlaneFaultProgram, AFlowThatBreaksDownEndsTheRunSayingWhatIsLikelyWrong) {
  struct Row {
    const char* name;
    std::function<std::string(const ProgramRun&)> model;
    std::vector<std::string> messages;  // each in the error streams, unwrapped
  };
  const Row rows[] = {
      {"outflow_beyond_its_section",
       [](const ProgramRun& run) {
         Channel c;
         c.region.boundaries.front() = "type = hqrelation\nstring_name = east\nfile = rating.txt\n";
         run.write("channel.2dm", c.mesh);
         run.write("inflow.txt", c.inflow);
         run.write("rating.txt", "0.02 5000\n10 5000\n");
         return planetest::commandFile({c.region}, 2);
       },
       {"The outflow velocity of the boundary on the string 'east' reached its cap of 200 m/s (",
        "m/s) at the edge of element # ", "the boundary's discharge cannot pass the wetted part of its string",
        "The region 'channel' stopped in its step to t = "}},
      {"outlet_cutting_back",
       [](const ProgramRun& run) {
         const Flume model = cuttingOutlet();
         run.write(model.name + ".2dm", model.mesh());
         run.write("inflow.txt", "0 10\n1e6 10\n");
         run.write("concentration.txt", "0 0.001\n1e6 0.001\n");
         return planetest::commandFile({model.region()}, 2);
       },
       {"holds more sediment in suspension than water (", "Likely cause: a movable bed at the open boundary on the "
        "string 'east'", "Fix the bed at the boundary", "The region 'pit' stopped in its step to t = "}},
  };
  for (const Row& row : rows) {
    const ProgramRun run(row.name);
    const ProcessResult result = throughThePrograms(run, row.model(run));
    EXPECT_EQ(result.exitCode, 1) << row.name << "\n" << result.out.substr(0, 3000) << result.err;
    for (const std::string& message : row.messages)
      EXPECT_NE(result.err.find(message), std::string::npos) << row.name << ": " << message << "\n" << result.err;
    EXPECT_EQ(result.out.find("successfully processed"), std::string::npos) << row.name;
  }
}

// The region's results file deleted while the run goes on (a run of a second or more): what the
// run wrote into it is lost, and the run says so.
TEST(PlaneFaultProgram, AResultsFileDeletedDuringTheRunIsNoSuccess) {
  const ProgramRun run;
  Channel c;
  c.region = planetest::channelRegion(3000.0);
  run.write("channel.2dm", c.mesh);
  run.write("inflow.txt", c.inflow);
  const std::string krc = planetest::commandFile({c.region}, 1);
  const std::string results = run.folder() + "/channel_restart.h5";
  bool deleted = false;
  const ProcessResult result =
      throughThePrograms(run, krc, [&](int) { deleted = korv::testing::deleteOnceWritten(results, 0); });
  ASSERT_TRUE(deleted);
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("The run ended, but files it wrote were deleted or replaced while it ran, and what it "
                            "wrote into them is lost:"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("channel_restart.h5'"), std::string::npos) << result.err;
}

}  // namespace
