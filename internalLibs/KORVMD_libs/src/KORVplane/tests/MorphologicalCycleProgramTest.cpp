// The plane's morphological cycle through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) on supercritical flow: a channel 200 m x 10 m on a
// slope of 2 %, Strickler 40, 16 m3/s at its normal depth (0.47 m, Froude 1.6), a gravel bed of
// 20 mm with theta_critical 5 (no flow here moves it) and a 60 s pulse of 0.25 mm sand in
// suspension at 1e-3 (0.96 m3), cycled with morph_cycle "constant":
//   - at CFL 0.5, the default and 2.0, with cycles of 2, 5 and 10, on triangles and
//     quadrilaterals: no depth falls below zero (no negative-depth repair, the depths the
//     depth-only steps leave not negative), the bed stays within 1 mm of the uncycled run's (the
//     sand settles near the inlet, up to 7.5 mm) and never 1 mm below its start, and the sediment
//     balance closes to 1e-6 of the volume fed; the cycle runs whole (no warning);
//   - the same channel drained from rest under a cycle of 10: no depth falls below zero (the
//     depth-only steps' outflows fall with the depths they drain) and the sediment balance closes;
//   - with a tributary of 2 m3/s (or an extraction of 1 m3/s) over its middle column, the
//     uncycled run's steady water volume; an extraction that would empty a shallow still basin's
//     cell within a cycle shortens it, said once;
//   - 1 and 15 threads (chunks of a few cells) give the same cells and bed to the last bit.
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"
#include "SuspensionProgramSupport.h"

#include "KORVplane/grid/KPGrid.h"
#include "h5io/h5io.h"
#include "h5io/PlaneResultsLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using planetest::ProgramRun;

const double discharge = 16.0, width = 10.0, slope = 0.02, strickler = 40.0;
const double fed = discharge * 1e-3 * 60.0;  // the sand of the pulse [m3]

using planetest::occurrences;

// The channel of 40 x 4 cells of 5 x 2.5 m (quadrilaterals or two triangles each), its outputs
// every 60 s.
planetest::Flume channel(bool triangles, double runTime = 120.0) {
  planetest::Suspension sand;
  sand.parameter = "number_susp_fractions = 1\nscheme = upwind\ndiffusion = off\nsediment_exchange = on\n";
  sand.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = pulse.txt\nmixture = sand\n",
                     "type = out_down\nstring_name = east\n"};
  planetest::Flume model;
  model.name = "channel";
  model.nx = 40;
  model.ny = 4;
  model.dx = 5.0;
  model.dy = 2.5;
  model.triangles = triangles;
  model.slope = slope;
  model.depth = std::pow(discharge / (strickler * width * std::sqrt(slope)), 0.6);
  model.u = discharge / (width * model.depth);
  model.runTime = runTime;
  model.restartStep = 60.0;
  model.diameters = "0.25 20";
  model.bedMaterial = planetest::krcBlock("MIXTURE", "name = sand\nvolume_fraction = ( 100 0 )\n") +
                      planetest::krcBlock("MIXTURE", "name = gravel\nvolume_fraction = ( 0 100 )\n") +
                      planetest::krcBlock("SOIL_DEF", "name = bed\n" + planetest::krcBlock("LAYER", "mixture = gravel\n"
                                                                                          "bottom_elevation = -1.0\n")) +
                      planetest::krcBlock("SOIL_ASSIGNMENT", "index = ( 1 )\nsoil = ( bed )\n");
  model.formula = "bedload_formula = mpm_multi\ntheta_critical = ( 5.0 )\ntheta_critical_index = ( 1 )\n"
                  "local_slope_correction = no_local_slope\n";
  model.bedloadExtra = planetest::krcBlock("BOUNDARY", "type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
  model.morphologyExtra = sand.block();
  model.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 20\n",
                      "type = hqrelation\nstring_name = east\nslope = 20\n"};
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 60\n}\n";
  return model;
}

// Its region at the TIMESTEP CFL (the default when empty) and the cycle (none when 0).
planetest::PlaneRegion region(const planetest::Flume& model, const std::string& cfl, int cycle) {
  planetest::PlaneRegion plane = model.region();
  plane.friction = "type = strickler\ndefault_friction = 40\nwall_friction = off\n";
  if (!cfl.empty()) plane.timestep += "CFL = " + cfl + "\n";
  if (cycle > 0) plane.timestep += "morph_cycle = constant\ncycle_step = " + std::to_string(cycle) + "\n";
  return plane;
}

korv::testing::ProcessResult run(const ProgramRun& folder, const planetest::Flume& model, const std::string& cfl,
                                 int cycle) {
  folder.write("inflow.txt", "0 16\n1e6 16\n");
  folder.write("pulse.txt", "0 0.001\n60 0.001\n60.001 0\n1e6 0\n");
  folder.write(model.name + ".2dm", model.mesh());
  return folder.run(planetest::commandFile({region(model, cfl, cycle)}, 1));
}

// The depths the cells hold at an output: also those that the depth-only steps left, which the
// results' Depth shows as 0 at and below the minimum depth.
std::vector<double> heldDepths(const ProgramRun& folder, unsigned index) {
  namespace layout = h5io::plane;
  const h5io::File results = h5io::openFile(folder.folder() + "/results.h5", h5io::ReadOnly);
  std::vector<double> values;
  h5io::openDataset(results, std::string(layout::SubDomainsPath) + "/channel" +
                                 layout::resultPath(layout::CellRestartPath, "held_depth", index))
      .readInto(values);
  return values;
}

// No depth below zero, at outputs on their times (every `interval` seconds).
void expectNoNegativeDepth(const ProgramRun& folder, const korv::testing::ProcessResult& result, double interval) {
  EXPECT_EQ(occurrences(result.out + result.err, "Negative water depth"), 0) << "the negative-depth repair";
  const unsigned outputs = folder.outputs("channel", "Depth");
  for (unsigned k = 0; k < outputs; ++k) {
    EXPECT_EQ(folder.timeOf("channel", "Depth", k), interval * k) << "the output's time";
    const std::vector<double> held = heldDepths(folder, k);
    EXPECT_GE(*std::min_element(held.begin(), held.end()), 0.0) << "output " << k;
  }
}

TEST(PlaneMorphologicalCycleProgram, ASupercriticalChannelCycledAtEveryCflKeepsItsDepthsBedAndBalance) {
  for (const bool triangles : {true, false}) {
    const std::string shape = triangles ? "triangles" : "quadrilaterals";
    const ProgramRun uncycled(shape + "/uncycled");
    ASSERT_EQ(run(uncycled, channel(triangles), "", 0).exitCode, 0);
    const unsigned last = uncycled.nodeOutputs("channel", "z_bed") - 1;
    const std::vector<double> start = uncycled.nodes("channel", "z_bed", 0);
    const std::vector<double> reference = uncycled.nodes("channel", "z_bed", last);
    for (const std::string cfl : {"0.5", "", "2.0"}) {
      for (const int cycle : {2, 5, 10}) {
        const std::string name = shape + "/cfl" + (cfl.empty() ? "default" : cfl) + "_cycle" + std::to_string(cycle);
        SCOPED_TRACE(name);
        const ProgramRun folder(name);
        const korv::testing::ProcessResult result = run(folder, channel(triangles), cfl, cycle);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(occurrences(result.out + result.err, "is shortened"), 0) << "the cycle runs whole";
        expectNoNegativeDepth(folder, result, 60.0);
        ASSERT_EQ(folder.nodeOutputs("channel", "z_bed") - 1, last);
        const std::vector<double> bed = folder.nodes("channel", "z_bed", last);
        for (std::size_t n = 0; n < bed.size(); ++n) {
          EXPECT_GE(bed[n], start[n] - 1e-3) << "node " << n + 1 << ": the gravel does not erode";
          EXPECT_NEAR(bed[n], reference[n], 1e-3) << "node " << n + 1 << ": the uncycled run's bed";
        }
        const std::vector<double> row = planetest::lastBalanceRow(folder, "channel");
        ASSERT_EQ(row.size(), 13u);
        EXPECT_NEAR(-row[6], fed, 0.02 * fed) << "suspension_boundary_inflow[m3]";
        EXPECT_LT(std::fabs(row[11]), 1e-6 * -row[6]) << "mass_error_absolute[m3]";
      }
    }
  }
}

TEST(PlaneMorphologicalCycleProgram, AChannelDrainingFromRestUnderACycleKeepsItsDepthsAndBalance) {
  // The channel at rest, without inflow, drains through its outlet: its upper cells empty.
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    planetest::Flume model = channel(triangles, 30.0);
    model.u = 0.0;
    model.boundaries = {model.boundaries[1]};
    model.restartStep = 10.0;  // the outputs leave the cycles whole
    const ProgramRun folder(triangles ? "triangles" : "quadrilaterals");
    const korv::testing::ProcessResult result = run(folder, model, "", 10);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_LE(occurrences(result.out + result.err, "is shortened"), 1) << result.out << result.err;
    expectNoNegativeDepth(folder, result, model.restartStep);
    const std::vector<double> row = planetest::lastBalanceRow(folder, "channel");
    ASSERT_EQ(row.size(), 13u);
    EXPECT_LT(std::fabs(row[11]), 1e-6 * fed) << "mass_error_absolute[m3]";
  }
}

// The supercritical channel with a tributary over the cells of its middle column (an
// EXTERNAL_SOURCE "source_discharge" of the discharge given), its water volume every 60 s.
korv::testing::ProcessResult runWithTributary(const ProgramRun& folder, bool triangles, double tributary, int cycle) {
  planetest::Flume model = channel(triangles, 420.0);
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( water_volume )\n   output_time_step = 60\n}\n";
  planetest::PlaneRegion plane = region(model, "", cycle);
  plane.hydraulics = "SOURCE {\n   EXTERNAL_SOURCE {\n      name = tributary\n      type = source_discharge\n"
                     "      file = tributary.txt\n      element_ids = ( " +
                     std::string(triangles ? "41 42 121 122 201 202 281 282" : "21 61 101 141") + " )\n   }\n}\n";
  const std::string q = std::to_string(tributary);
  folder.write("tributary.txt", "0 " + q + "\n1e6 " + q + "\n");
  folder.write("inflow.txt", "0 16\n1e6 16\n");
  folder.write("pulse.txt", "0 0.001\n60 0.001\n60.001 0\n1e6 0\n");
  folder.write(model.name + ".2dm", model.mesh());
  return folder.run(planetest::commandFile({plane}, 1));
}

// The next hydraulic step goes on from the water the depth-only steps moved: a cycled channel
// reaches the uncycled run's steady state, its tributary's (or an extraction's) water included
// (by 420 s with a cycle of 5). With 2 m3/s taken out the flow about the extraction has two
// steady states, both steady in the uncycled run too, 1.5 m3 apart on quadrilaterals; a cycled
// run may settle on the other one.
TEST(PlaneMorphologicalCycleProgram, ACycledChannelCarriesItsTributaryAsTheUncycledRunDoes) {
  for (const bool triangles : {true, false}) {
    for (const double tributary : {2.0, -1.0}) {
      SCOPED_TRACE(std::string(triangles ? "triangles" : "quadrilaterals") + ", tributary " + std::to_string(tributary));
      std::vector<double> volumes;  // at the start and the end, uncycled and cycled
      for (const int cycle : {0, 5}) {
        const ProgramRun folder(std::string(triangles ? "triangles" : "quadrilaterals") + "/q" +
                                std::to_string(tributary) + "_cycle" + std::to_string(cycle));
        const korv::testing::ProcessResult result = runWithTributary(folder, triangles, tributary, cycle);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        if (cycle > 0) expectNoNegativeDepth(folder, result, 60.0);
        const std::vector<std::vector<double>> rows = planetest::textRows(folder, "channel_balance.dat");
        ASSERT_EQ(rows.size(), 8u);
        volumes.push_back(rows.front()[1]);
        volumes.push_back(rows.back()[1]);
      }
      // The tributary raises the channel's water by about 54 m3, the extraction lowers it by 26.
      const double change = volumes[1] - volumes[0];
      EXPECT_GT(std::fabs(change), 20.0);
      EXPECT_EQ(change > 0.0, tributary > 0.0);
      EXPECT_NEAR(volumes[3] - volumes[2], change, 1e-3 * std::fabs(change)) << "the cycled run's water";
    }
  }
}

// A still basin of 20 x 12 m (10 x 6 squares of 2 m, two triangles each or one quadrilateral),
// 0.1 m deep, an extraction of 1 m3/s from one of its cells, cycled by 10: the extraction would
// empty the cell within the cycle (0.4 m3 or less in the cell, which its neighbours refill by less
// than half the rate), so the cycle is shortened, said once, and no depth falls below zero.
TEST(PlaneMorphologicalCycleProgram, AnExtractionThatWouldEmptyItsCellShortensTheCycle) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    planetest::Flume model = channel(triangles, 30.0);
    model.nx = 10;
    model.ny = 6;
    model.dx = model.dy = 2.0;
    model.slope = 0.0;
    model.depth = 0.1;
    model.u = 0.0;
    model.restartStep = 10.0;
    model.morphologyExtra.clear();
    model.bedloadExtra.clear();
    model.boundaries.clear();
    planetest::PlaneRegion plane = region(model, "", 10);
    plane.hydraulics = "SOURCE {\n   EXTERNAL_SOURCE {\n      name = well\n      type = source_discharge\n"
                       "      file = well.txt\n      element_ids = ( " + std::string(triangles ? "49" : "25") +
                       " )\n   }\n}\n";
    const ProgramRun folder(triangles ? "triangles" : "quadrilaterals");
    folder.write("well.txt", "0 -1\n1e6 -1\n");
    folder.write(model.name + ".2dm", model.mesh());
    const korv::testing::ProcessResult result = folder.run(planetest::commandFile({plane}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(occurrences(result.out + result.err, "is shortened"), 1) << result.out << result.err;
    expectNoNegativeDepth(folder, result, model.restartStep);
  }
}

// The region the converter makes of the channel's command file, run in the folder on the plane's
// loops on that many threads in chunks of four cells; the cells' state, suspended volumes and
// centre bed elevations at its end.
std::vector<double> runInProcess(const ProgramRun& folder, const nlohmann::json& region, int threads) {
  const planetest::OnThreads team(threads);
  planetest::PlaneRun run(region, threads, folder.folder());
  run.plane->runSteps(-1);
  std::vector<double> values = run.state();
  const KorvPlane::Grid& grid = run.plane->getGrid();
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    values.push_back(grid.getElement(c).getSuspendedState()->getSuspVolume(0));
    values.push_back(grid.getElement(c).getCenter().z);
  }
  return values;
}

TEST(PlaneMorphologicalCycleProgram, OneAndFifteenThreadsCycleAlike) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    const ProgramRun folder(triangles ? "triangles" : "quadrilaterals");
    const planetest::Flume model = channel(triangles);
    folder.write("inflow.txt", "0 16\n1e6 16\n");
    folder.write("pulse.txt", "0 0.001\n60 0.001\n60.001 0\n1e6 0\n");
    folder.write(model.name + ".2dm", model.mesh());
    const korv::testing::ProcessResult converted = folder.program(
        "KRv4_converter", {folder.write("model.krc", planetest::commandFile({region(model, "", 5)}, 1)), "-o", "model.json"});
    ASSERT_EQ(converted.exitCode, 0) << converted.out << converted.err;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(folder.folder() + "/model.json"));
    const nlohmann::json& plane = document.at("SETUP").at("KORVMD").at("KORVPLANE_2D").at(0);
    const std::vector<double> one = runInProcess(folder, plane, 1);
    EXPECT_EQ(runInProcess(folder, plane, 15), one);
  }
}

}  // namespace
