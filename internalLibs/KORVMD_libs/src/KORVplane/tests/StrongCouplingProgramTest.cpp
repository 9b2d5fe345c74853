// The morphology's strong coupling through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp): a closed flume of 40 m x 4 m whose water (0.5 m deep)
// starts at 2 m/s over three grain classes in two layers, a source adding 1 l/s of solids over
// four cells, for a minute, with strong_coupling off and on (strong_coupling_iter 3), without
// and with a morphological cycle of 5 steps. Coupled, every other step is computed four times:
// the region reports its steps and passes, a repeated pass for each of three repetitions of
// every other step; its bed differs from the uncoupled one. In both the water stays (its volume
// to 1e-12, though the bed rises: a repetition starts from the step's water), the bed gains what
// the source adds, q t to 1e-9 (a repetition starts from the step's bed), the balance books it
// once and its mass error stays below 1e-9 of it; the coupled run gives the same bed and counts
// on 1 and 15 threads. A channel fed at its inlet books the feed once a step; a continued run
// goes on in the cycle where the run it continues stood.
#include "BedloadProgramSupport.h"

#include "TestFolder.h"
#include "h5io/h5io.h"
#include "h5io/PlaneResultsLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

constexpr double sourceRate = 0.001;  // [m3/s] of solids
const char* const sourceFile = "0 0.001\n1e6 0.001\n";

Flume coupledFlume(bool coupled) {
  Flume model;
  model.name = "flume";
  model.u = 2.0;
  planetest::useThreeClassBed(model);
  if (coupled) model.morphologyParameter = "strong_coupling = on\nstrong_coupling_iter = 3\n";
  model.morphologyExtra = "SOURCE {\n   EXTERNAL_SOURCE {\n      type = sediment_discharge\n      file = source.txt\n"
                          "      mixture = top\n      elem_ids = ( 11 12 51 52 )\n   }\n}\n";
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( water_volume sediment )\n"
                 "   output_time_step = 10\n}\n";
  return model;
}

struct Counts {
  int steps = -1, passes = -1, repeated = -1, repetitions = -1;
};

// What the region reports of its strong coupling at the end of the run (the console wraps the
// line); -1 each without it.
Counts countsOf(const std::string& console) {
  const std::string text = std::regex_replace(console, std::regex("\\s+"), " ");
  const std::regex line(
      "strong coupling of the region '[^']*': ([0-9]+) time steps in ([0-9]+) passes, ([0-9]+) of them computing a "
      "step again \\(strong_coupling_iter = ([0-9]+)\\)");
  std::smatch found;
  Counts counts;
  if (std::regex_search(text, found, line))
    counts = {std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[3]), std::stoi(found[4])};
  return counts;
}

struct Outcome {
  Counts counts;
  std::vector<double> bed;
};

// The flume run with a morphological cycle of `cycle` steps (none for 0).
Outcome runAndCheckBalances(const ProgramRun& run, const Flume& model, int threads, int cycle) {
  run.write("source.txt", sourceFile);
  run.write(model.name + ".2dm", model.mesh());
  planetest::PlaneRegion region = model.region();
  if (cycle > 0) region.timestep += "morph_cycle = constant\ncycle_step = " + std::to_string(cycle) + "\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  Outcome outcome;
  outcome.counts = countsOf(result.out);
  const std::vector<double> start = run.nodes(model.name, "z_bed", 0);
  outcome.bed = run.nodes(model.name, "z_bed", run.nodeOutputs(model.name, "z_bed") - 1);
  const std::vector<double> areas = planetest::nodeAreas(model);
  double moved = 0.0;
  for (std::size_t n = 0; n < areas.size(); ++n) moved += 0.63 * areas[n] * std::fabs(outcome.bed.at(n) - start.at(n));
  const double added = sourceRate * model.runTime;
  EXPECT_GT(moved, 3.0 * added) << "the flow moves the bed";
  EXPECT_NEAR(planetest::bedSolidsGained(run, model), added, 1e-9 * added) << "the solids in the bed";
  // The water: the sum of depth times area of the cells, at the first and the last output.
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry(model.name);
  const auto water = [&](unsigned index) {
    const std::vector<double> depths = run.cells(model.name, "Depth", index);
    double volume = 0.0;
    for (std::size_t c = 0; c < cells.size(); ++c) volume += depths.at(c) * cells[c].area;
    return volume;
  };
  const double before = water(0);
  EXPECT_NEAR(water(run.outputs(model.name, "Depth") - 1), before, 1e-12 * before) << "the water volume";
  // The balance file: time, water volume, then the sediment's initial volumes (2), totals (6,
  // the bed-load source's third), present volumes (2), absolute and relative mass error.
  const std::vector<std::vector<double>> rows = planetest::textRows(run, "flume_balance.dat");
  EXPECT_EQ(rows.size(), 7u);
  if (rows.size() < 2 || rows.back().size() != 14) return outcome;
  EXPECT_EQ(rows.back()[0], model.runTime);
  EXPECT_NEAR(rows.back()[6], added, 1e-9 * added) << "the source's total";
  EXPECT_LE(std::fabs(rows.back()[12]), 1e-9 * added) << "the sediment's mass error";
  return outcome;
}

TEST(PlaneStrongCouplingProgram, EveryOtherStepIsComputedFourTimesTheBalancesCloseAndTheThreadsAgree) {
  for (const int cycle : {0, 5}) {
    SCOPED_TRACE(cycle > 0 ? "with a morphological cycle of 5" : "without a morphological cycle");
    const std::string name = std::to_string(cycle);
    const ProgramRun off("off" + name);
    const Outcome uncoupled = runAndCheckBalances(off, coupledFlume(false), 1, cycle);
    EXPECT_EQ(uncoupled.counts.passes, -1) << "no strong coupling, no report";

    Outcome coupled[2];
    for (const int threads : {1, 15}) {
      const ProgramRun on("on" + name + "_" + std::to_string(threads));
      Outcome& outcome = coupled[threads == 1 ? 0 : 1];
      outcome = runAndCheckBalances(on, coupledFlume(true), threads, cycle);
      const Counts& counts = outcome.counts;
      EXPECT_EQ(counts.repetitions, 3);
      EXPECT_GT(counts.steps, 50);
      EXPECT_EQ(counts.repeated, 3 * ((counts.steps + 1) / 2)) << "three repetitions of every other step";
      EXPECT_EQ(counts.passes, counts.steps + counts.repeated);
    }
    ASSERT_EQ(coupled[0].bed.size(), uncoupled.bed.size());
    double differs = 0.0;
    for (std::size_t n = 0; n < uncoupled.bed.size(); ++n)
      differs = std::max(differs, std::fabs(coupled[0].bed[n] - uncoupled.bed[n]));
    EXPECT_GT(differs, 1e-5) << "the bed change enters the hydraulics";
    EXPECT_EQ(coupled[1].bed, coupled[0].bed) << "15 threads as 1";
    EXPECT_EQ(coupled[1].counts.passes, coupled[0].counts.passes);
  }
}

// A channel of 60 m x 10 m (2 m triangles, 2 mm sand, 10 m3/s at normal depth on 2 per mill)
// fed at its inlet with 5 l/s of bed load by a series and giving it up at its outlet, for two
// minutes: what the inlet books, on the console (six digits) and in the balance (nine), is the
// feed's volume q t, coupled as uncoupled, and the bed keeps what came in and did not go out
// (the mass error below 1e-9 of the feed).
TEST(PlaneStrongCouplingProgram, AFedChannelBooksItsFeedOnceAStep) {
  const double q = 0.005, runTime = 120.0;
  for (const bool coupled : {false, true}) {
    Flume model;
    model.name = "channel";
    model.nx = 30;
    model.ny = 5;
    model.slope = 0.002;
    model.depth = std::pow(10.0 / (30.0 * 10.0 * std::sqrt(0.002)), 0.6);
    model.u = 10.0 / 10.0 / model.depth;
    model.runTime = runTime;
    model.diameters = "2";
    model.bedMaterial = planetest::singleClassBed(-1.0);
    model.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n",
                        "type = hqrelation\nstring_name = east\nslope = 2\n"};
    model.bedloadExtra = planetest::krcBlock("BOUNDARY", "type = sediment_discharge\nstring_name = west\nmixture = sand\n"
                                                         "file = feed.txt\n") +
                         planetest::krcBlock("BOUNDARY", "type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
    if (coupled) model.morphologyParameter = "strong_coupling = on\nstrong_coupling_iter = 3\n";
    model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 30\n}\n";
    const ProgramRun run(coupled ? "on" : "off");
    run.write("inflow.txt", "0 10\n1e6 10\n");
    run.write("feed.txt", "0 0.005\n1e6 0.005\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(countsOf(result.out).repetitions, coupled ? 3 : -1);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qsed_in[1]"), q, 1e-5 * q) << "coupled " << coupled;
    // time, the initial volumes (2), the totals (6: bed-load inflow, outflow, ...), the present
    // volumes (2), the absolute and relative mass error
    const std::vector<double> row = planetest::lastBalanceRow(run, model.name);
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[0], runTime);
    EXPECT_NEAR(row[3], -q * runTime, 1e-8 * q * runTime) << "coupled " << coupled;
    EXPECT_GT(row[4], 0.1 * q * runTime) << "the outlet gives bed load up";
    EXPECT_LE(std::fabs(row[11]), 1e-9 * q * runTime) << "coupled " << coupled;
  }
}

// Where a run continued from the results file of a coupled run stands in the cycle: the kept
// state of the strong coupling at the output's index (1: the step after the last repetition
// comes next, computed once; 0: a step to save).
double keptCycle(const std::string& file, double time) {
  const h5io::File results = h5io::openFile(file, h5io::ReadOnly);
  const std::string group = h5io::plane::quantityPath(h5io::plane::StateRestartPath, "strong coupling");
  for (const std::string& index : h5io::listDatasets(results, group))
    if (h5io::readAttribute(results, group + "/" + index, h5io::plane::TimeAttribute) == time) {
      std::vector<double> kept;
      h5io::openDataset(results, group + "/" + index).readInto(kept);
      return kept.size() == 1 ? kept.front() : -1.0;
    }
  return -1.0;
}

// The coupled flume with its results every 10 s, continued from each of them (on 15 threads):
// the outputs fall after a step's last repetition and after the step computed once, and from
// either a continued run ends as the uninterrupted one to the bit, its cells, bed and balance.
TEST(PlaneStrongCouplingProgram, AContinuedRunGoesOnInTheCycleAndEndsAsTheUninterruptedOne) {
  Flume model = coupledFlume(true);
  model.restartStep = 10.0;
  const ProgramRun whole("whole");
  whole.write("source.txt", sourceFile);
  const korv::testing::ProcessResult ran = planetest::runFlume(whole, model);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  const unsigned last = whole.outputs(model.name, "Depth") - 1;
  ASSERT_EQ(whole.timeOf(model.name, "Depth", last), model.runTime);
  std::set<double> cycles;
  for (int t = 10; t < 60; t += 10) {
    const double cycle = keptCycle(whole.folder() + "/flume_restart.h5", t);
    EXPECT_TRUE(cycle == 0.0 || cycle == 1.0) << "at " << t << " s: " << cycle;
    cycles.insert(cycle);
    const ProgramRun continued("continued" + std::to_string(t));
    continued.write("source.txt", sourceFile);
    std::filesystem::copy_file(whole.folder() + "/flume_restart.h5", continued.folder() + "/earlier.h5");
    Flume again = model;
    const std::string from = "type = continue\nfile = earlier.h5\nrestart_solution_time = " + std::to_string(t) + "\n";
    again.morphologyInitial = from;
    planetest::PlaneRegion region = again.region();
    region.initial = from;
    region.timestep += "start_time = -1\n";
    continued.write(model.name + ".2dm", model.mesh());
    const korv::testing::ProcessResult result = continued.run(planetest::commandFile({region}, 15));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const unsigned end = continued.outputs(model.name, "Depth") - 1;
    EXPECT_EQ(continued.timeOf(model.name, "Depth", end), model.runTime);
    for (const char* quantity : {"Depth", "VelocityX", "VelocityY"})
      EXPECT_EQ(continued.cells(model.name, quantity, end), whole.cells(model.name, quantity, last)) << quantity << " from " << t;
    EXPECT_EQ(continued.nodes(model.name, "z_bed", end), whole.nodes(model.name, "z_bed", last)) << "from " << t;
    EXPECT_EQ(planetest::lastBalanceRow(continued, model.name), planetest::lastBalanceRow(whole, model.name)) << "from " << t;
  }
  EXPECT_EQ(cycles, (std::set<double>{0.0, 1.0})) << "outputs at both places of the cycle";
}

}  // namespace
