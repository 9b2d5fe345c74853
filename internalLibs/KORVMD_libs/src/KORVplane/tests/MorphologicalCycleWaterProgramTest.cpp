// The water and the bed of the plane's morphological cycle (morph_cycle "constant") through the
// programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup -> KRv4_KORVMD_omp), on triangles and
// quadrilaterals: what enters or leaves during a cycle reaches the next hydraulic step.
//   - a closed basin of 20 m x 12 m, 0.5 m deep, at the defaults (exact solver, minimum depth,
//     CFL), with a source of 0.02 m3/s in one cell: over 600 s it gains 12 m3 to 1e-9 of that
//     under cycles of 1, 5 and 10; 1 and 15 threads cycle it alike to the bit;
//   - a flood rising from 8 to 40 m3/s over an hour through a reach of 200 m x 10 m (2 per mill,
//     2 mm sand fed at its capacity and turned by the lateral slope, an h-Q outflow by the slope;
//     its bed moves by up to 9 mm): under cycles of 5 and 10 inflow - outflow - storage (the
//     boundary history's integrate[Q], which books every step) stays within 1e-9 of the inflow
//     (4e-15 as run), the outflow at the end within 2 % and the bed within 10 mm (3 mm as run)
//     of the uncycled run's;
//   - a channel fed at its capacity under a cycle of 300 steps with one output at the end: the
//     bed-load step is shortened to the bed's bound, said once, and the outlet's bed stays within
//     5 mm of the uncycled run's (70 mm above it without the bound).
#include "BedloadProgramSupport.h"
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// Immobile gravel: the cycle runs (it needs bed load) and the bed stays.
void immobileBed(Flume& model) {
  model.diameters = "20";
  model.bedMaterial = planetest::singleClassBed(-1.0);
  model.formula = "bedload_formula = mpm\ntheta_critical = ( 5.0 )\ntheta_critical_index = ( 1 )\n"
                  "local_slope_correction = no_local_slope\n";
}

// The region at the cycle (none for 0).
planetest::PlaneRegion cycled(const Flume& model, int cycle) {
  planetest::PlaneRegion plane = model.region();
  if (cycle > 0) plane.timestep += "morph_cycle = constant\ncycle_step = " + std::to_string(cycle) + "\n";
  return plane;
}

// The water the cells hold at an output: their held depths (also the film of a dry cell) times
// their areas.
double heldWater(const ProgramRun& run, const std::string& region, unsigned index) {
  namespace layout = h5io::plane;
  const h5io::File results = h5io::openFile(run.folder() + "/results.h5", h5io::ReadOnly);
  std::vector<double> depths;
  h5io::openDataset(results, std::string(layout::SubDomainsPath) + "/" + region +
                                 layout::resultPath(layout::CellRestartPath, "held_depth", index))
      .readInto(depths);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry(region);
  double volume = 0.0;
  for (std::size_t c = 0; c < cells.size(); ++c) volume += depths.at(c) * cells[c].area;
  return volume;
}

const double sourceDischarge = 0.02, basinTime = 600.0;

// The basin of 10 x 6 squares of 2 m, flat, the water at rest 0.5 m deep, the source in the
// square (3, 2) (its first triangle).
Flume basin(bool triangles) {
  Flume model;
  model.name = "basin";
  model.nx = 10;
  model.ny = 6;
  model.triangles = triangles;
  model.depth = 0.5;
  model.u = 0.0;
  model.parameter = "";
  model.runTime = basinTime;
  model.restartStep = 300.0;
  immobileBed(model);
  return model;
}

planetest::PlaneRegion basinRegion(const Flume& model, int cycle) {
  planetest::PlaneRegion plane = cycled(model, cycle);
  const int square = 2 * model.nx + 3;
  const int cell = model.triangles ? 2 * square + 1 : square + 1;
  plane.hydraulics = "SOURCE {\n   EXTERNAL_SOURCE {\n      name = spring\n      type = source_discharge\n"
                     "      file = spring.txt\n      element_ids = ( " + std::to_string(cell) + " )\n   }\n}\n";
  return plane;
}

void writeBasin(const ProgramRun& run, const Flume& model) {
  std::ostringstream spring;
  spring << "0 " << sourceDischarge << "\n1e6 " << sourceDischarge << "\n";
  run.write("spring.txt", spring.str());
  run.write(model.name + ".2dm", model.mesh());
}

TEST(PlaneMorphologicalCycleWaterProgram, AClosedBasinGainsWhatItsSourceGivesUnderEveryCycle) {
  const double expected = sourceDischarge * basinTime;  // 12 m3
  for (const bool triangles : {true, false}) {
    for (const int cycle : {1, 5, 10}) {
      const std::string name = std::string(triangles ? "triangles" : "quadrilaterals") + "/cycle" + std::to_string(cycle);
      SCOPED_TRACE(name);
      const Flume model = basin(triangles);
      const ProgramRun run(name);
      writeBasin(run, model);
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({basinRegion(model, cycle)}, 1));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const unsigned last = run.outputs(model.name, "Depth") - 1;
      ASSERT_EQ(run.timeOf(model.name, "Depth", last), basinTime);
      const double gained = heldWater(run, model.name, last) - heldWater(run, model.name, 0);
      EXPECT_NEAR(gained, expected, 1e-9 * expected);
    }
  }
}

// The basin's region as the converter makes it, run in the folder on the plane's loops on that
// many threads in chunks of four cells; every cell's state at its end.
std::vector<double> basinInProcess(const ProgramRun& run, const nlohmann::json& region, int threads) {
  const planetest::OnThreads team(threads);
  planetest::PlaneRun plane(region, threads, run.folder());
  plane.plane->runSteps(-1);
  return plane.state();
}

TEST(PlaneMorphologicalCycleWaterProgram, OneAndFifteenThreadsMoveTheBasinsWaterAlike) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    Flume model = basin(triangles);
    model.runTime = 60.0;
    const ProgramRun run(triangles ? "triangles" : "quadrilaterals");
    writeBasin(run, model);
    const korv::testing::ProcessResult converted = run.program(
        "KRv4_converter", {run.write("model.krc", planetest::commandFile({basinRegion(model, 5)}, 1)), "-o", "model.json"});
    ASSERT_EQ(converted.exitCode, 0) << converted.out << converted.err;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(run.folder() + "/model.json"));
    const nlohmann::json& region = document.at("SETUP").at("KORVMD").at("KORVPLANE_2D").at(0);
    const std::vector<double> one = basinInProcess(run, region, 1);
    EXPECT_EQ(basinInProcess(run, region, 15), one);
  }
}

// A reach of nx x ny cells of dx x dy fed with 2 mm sand at its capacity (over 1 m of it), 2 per
// mill, Strickler 30, at the normal depth of the discharge, which a hydrograph from the series
// file brings; an h-Q outflow by the slope and an IODown let water and sand out.
Flume fedReach(const std::string& name, int nx, int ny, double dx, double dy, double discharge,
               const std::string& series, bool triangles) {
  Flume model;
  model.name = name;
  model.nx = nx;
  model.ny = ny;
  model.dx = dx;
  model.dy = dy;
  model.triangles = triangles;
  model.slope = 0.002;
  const double width = ny * dy;
  model.depth = std::pow(discharge / (30.0 * width * std::sqrt(0.002)), 0.6);
  model.u = discharge / width / model.depth;
  model.diameters = "2";
  model.bedMaterial = planetest::singleClassBed(-1.0);
  model.boundaries = {"type = hydrograph\nstring_name = west\nfile = " + series + "\nslope = 2\n",
                      "type = hqrelation\nstring_name = east\nslope = 2\n"};
  model.bedloadExtra =
      planetest::krcBlock("BOUNDARY", "type = transport_capacity\nstring_name = west\nmixture = sand\n") +
      planetest::krcBlock("BOUNDARY", "type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
  return model;
}

// The flood's reach: 20 x 4 cells of 10 m x 2.5 m at the defaults, its bed load turned by the
// lateral slope; its water volume, boundary discharges and bed every 600 s.
Flume floodReach(bool triangles) {
  Flume model = fedReach("reach", 20, 4, 10.0, 2.5, 8.0, "flood.txt", triangles);
  model.parameter = "";
  model.runTime = 3600.0;
  model.restartStep = 600.0;
  model.bedloadExtra =
      planetest::krcBlock("DIRECTION", "lateral_transport_type = lateral_bed_slope\nlateral_index = ( 1 )\n") +
      model.bedloadExtra;
  model.output =
      "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( water_volume )\n   output_time_step = 600\n}\n"
      "SPECIAL_OUTPUT {\n   type = boundary_history\n   boundary_values = ( Q integrate[Q] )\n"
      "   history_one_file = yes\n   output_time_step = 600\n}\n";
  return model;
}

// What a run of the reach gives: the water that came in and went out over the run [m3], the
// water it holds at the start and the end, the outflow at the end [m3/s] and the bed at the end.
struct Flood {
  double in = 0.0, out = 0.0, start = 0.0, end = 0.0, outflow = 0.0;
  std::vector<double> bed;
};

Flood runFlood(const ProgramRun& run, const Flume& model, int cycle) {
  run.write("flood.txt", "0 8\n3600 40\n1e6 40\n");
  run.write(model.name + ".2dm", model.mesh());
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({cycled(model, cycle)}, 1));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  Flood flood;
  if (result.exitCode != 0) return flood;
  // The integrals of the boundaries' discharges over the run, by boundary ("bnd_<string>").
  std::map<std::string, std::vector<double>> integrals =
      planetest::accumulatedValues(run.folder() + "/reach_min_max_int_values.dat");
  flood.in = integrals["bnd_west"].at(0);
  flood.out = integrals["bnd_east"].at(0);
  const unsigned last = run.outputs(model.name, "Depth") - 1;
  flood.start = heldWater(run, model.name, 0);
  flood.end = heldWater(run, model.name, last);
  const std::vector<std::vector<double>> rows = planetest::textRows(run, "reach_bnd_combined_th.dat");
  if (!rows.empty()) flood.outflow = rows.back().back();
  flood.bed = run.nodes(model.name, "z_bed", run.nodeOutputs(model.name, "z_bed") - 1);
  return flood;
}

TEST(PlaneMorphologicalCycleWaterProgram, AFloodThroughACycledReachKeepsItsWaterAndFollowsTheUncycledRun) {
  for (const bool triangles : {true, false}) {
    const std::string shape = triangles ? "triangles" : "quadrilaterals";
    const Flume model = floodReach(triangles);
    const Flood uncycled = runFlood(ProgramRun(shape + "/uncycled"), model, 0);
    ASSERT_GT(uncycled.in, 0.0);
    for (const int cycle : {5, 10}) {
      SCOPED_TRACE(shape + ", cycle " + std::to_string(cycle));
      const Flood flood = runFlood(ProgramRun(shape + "/cycle" + std::to_string(cycle)), model, cycle);
      ASSERT_GT(flood.in, 0.0);
      EXPECT_NEAR(flood.in, 86400.0, 1e-3 * 86400.0) << "the inflow of the hydrograph";
      // integrate[Q] books the water of every step, the depth-only steps' too: to rounding.
      EXPECT_LT(std::fabs(flood.in - flood.out - (flood.end - flood.start)), 1e-9 * flood.in) << "the water balance";
      EXPECT_NEAR(flood.outflow, uncycled.outflow, 0.02 * uncycled.outflow) << "the outflow at the end";
      ASSERT_EQ(flood.bed.size(), uncycled.bed.size());
      for (std::size_t n = 0; n < flood.bed.size(); ++n) EXPECT_NEAR(flood.bed[n], uncycled.bed[n], 0.01) << "node " << n + 1;
    }
  }
}

// The flume of PlaneBedloadFeedProgram: 300 m x 10 m of 2 m cells carrying 10 m3/s; one output
// at the end of 900 s.
Flume fedChannel(bool triangles) {
  Flume model = fedReach("flume", 150, 5, 2.0, 2.0, 10.0, "inflow.txt", triangles);
  model.runTime = 900.0;
  model.restartStep = 900.0;
  return model;
}

TEST(PlaneMorphologicalCycleWaterProgram, ALongCycleIsShortenedToTheBedsBound) {
  for (const bool triangles : {true, false}) {
    const std::string shape = triangles ? "triangles" : "quadrilaterals";
    SCOPED_TRACE(shape);
    const Flume model = fedChannel(triangles);
    std::vector<double> beds[2];
    for (const int cycle : {0, 300}) {
      const ProgramRun run(shape + "/cycle" + std::to_string(cycle));
      run.write("inflow.txt", "0 10\n1e6 10\n");
      run.write(model.name + ".2dm", model.mesh());
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({cycled(model, cycle)}, 1));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_EQ(planetest::occurrences(result.out + result.err, "would carry the bed's waves"), cycle > 0 ? 1 : 0)
          << result.out;
      beds[cycle > 0] = run.nodes(model.name, "z_bed", run.nodeOutputs(model.name, "z_bed") - 1);
    }
    ASSERT_EQ(beds[0].size(), beds[1].size());
    for (std::size_t n = 0; n < beds[0].size(); ++n) EXPECT_NEAR(beds[1][n], beds[0][n], 0.005) << "node " << n + 1;
  }
}

}  // namespace
