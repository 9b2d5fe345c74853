// The structures inside a plane mesh run by the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) on a channel cut across at the structure, at steady
// state under a constant hydrograph of 1.2 m3/s into a flat reach 4 m wide, the water leaving
// down a steep reach below the cut:
//   - the head over a weir (fixed my) within 2 % of Poleni, Q = (2/3) my W sqrt(2g) H^(3/2);
//   - a free sluice gate passes the gate law's discharge W q(a, h) within 2 %;
//   - an h-Q structure passes the table's discharge at the upstream level within 1 %;
//   - through each, the structure's discharge on the console equals the inflow within 1 %;
//   - a controller that lowers a gate to its sill, reaching it by its first string, shuts it;
//   - a structure string with inner edges (a mesh not cut) stops the conversion, an h-Q table
//     whose levels do not increase the run, with exit 1, naming the INNER_BOUNDARY and the
//     string or file.
#include "KORVcore/BoundarySerie.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;

constexpr double g = 9.81;
constexpr double q = 1.2, width = 4.0, my = 0.6;
constexpr int nUp = 10, nDown = 4, ny = 2;
constexpr double dx = 2.0;

// Flat at 0 above the cut; below it from -0.5 m down by 5 %.
double bed(double x, double, bool downstream) { return downstream ? -0.5 - 0.05 * (x - nUp * dx) : 0.0; }

std::string cutMesh() { return planetest::cutChannel(nUp, nDown, ny, dx, 2.0, false, bed).mesh; }

std::string constantSeries(double value) {
  return "0 " + std::to_string(value) + "\n1e6 " + std::to_string(value) + "\n";
}

std::string innerBoundary(const std::string& tags) {
  std::string text = "INNER_BOUNDARY {\n";
  for (std::size_t start = 0; start < tags.size();) {
    const std::size_t end = tags.find('\n', start);
    text += "   " + tags.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return text + "}\n";
}

// The cut channel with its structure, from a level of 1.2 m above the cut at rest.
PlaneRegion cutRegion(const std::string& structure, const std::vector<std::string>& extraStrings = {}) {
  PlaneRegion region;
  region.strings = {"west", "east", "cut_up", "cut_down"};
  region.strings.insert(region.strings.end(), extraStrings.begin(), extraStrings.end());
  region.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n",
                       "type = zero_gradient\nstring_name = east\n"};
  region.initial = "type = index_table\nindex = ( 1 )\nh = ( 1.2 )\nu = ( 0 )\nv = ( 0 )\n";
  region.hydraulics = innerBoundary(structure);
  // A CFL number below 1: at 1 a gate's reach keeps a standing wave of several per cent.
  region.timestep = "total_run_time = 600\nmaximum_time_step = 2\nCFL = 0.9\n";
  region.output = "console_time_step = 600\n";
  return region;
}

// The mean level of the cells beside the cut on its upstream side (bed 0).
double levelBeforeTheCut(const std::vector<double>& depth) {
  double sum = 0.0;
  for (int j = 0; j < ny; ++j) sum += depth.at(static_cast<std::size_t>(j * nUp + nUp - 1));
  return sum / ny;
}

TEST(PlaneStructureProgram, SteadyFlowsThroughAWeirAGateAndAnHQStructureFollowTheirLaws) {
  const Korvella::BoundarySerie table(Korvella::SerieTable{{0.0, 0.0}, {1.0, 1.2}, {2.0, 3.0}}, false, 0.0);
  struct Case {
    const char* name;
    std::string structure;
    std::string file;  // the structure's file
    std::function<void(double level)> check;
  };
  const Case cases[] = {
      {"weir", "type = weir\nstring_name1 = cut_up\nstring_name2 = cut_down\nmy = 0.6\nfile = structure.txt\n",
       constantSeries(1.0),
       [](double level) {
         const double head = std::pow(q / (2.0 / 3.0 * my * width * std::sqrt(2.0 * g)), 2.0 / 3.0);
         EXPECT_NEAR(level - 1.0, head, 0.02 * head) << "Poleni";
       }},
      {"gate", "type = gate\nstring_name1 = cut_up\nstring_name2 = cut_down\nmy = 0.6\nfile = structure.txt\n",
       constantSeries(0.1),
       [](double level) { EXPECT_NEAR(width * KorvPlane::Gate(my).getFreeDischarge(0.1, level), q, 0.02 * q); }},
      {"hqrelation", "type = hqrelation\nstring_name1 = cut_up\nstring_name2 = cut_down\nfile = structure.txt\n",
       "0 0\n1 1.2\n2 3\n", [&](double level) { EXPECT_NEAR(table.valueAt(level), q, 0.01 * q) << level; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run(c.name);
    run.write("channel.2dm", cutMesh());
    run.write("inflow.txt", constantSeries(q));
    run.write("structure.txt", c.file);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({cutRegion(c.structure)}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    c.check(levelBeforeTheCut(run.cells("channel", "Depth", 1)));
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qin[1]"), q, 1e-9);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[3]"), q, 0.01 * q) << "through the structure";
  }
}

TEST(PlaneStructureProgram, AControllerThatLowersTheGateToItsSillShutsTheStructure) {
  const ProgramRun run;
  run.write("channel.2dm", cutMesh());
  run.write("inflow.txt", constantSeries(q));
  run.write("structure.txt", constantSeries(0.3));
  // The gate starts 0.3 m open and goes down by 2 mm/s as long as cell 1 stands above 0 m; the
  // controller reaches it by its first string.
  const std::string controller =
      "CONTROLLER {\n   name = lowering\n   type = PID\n"
      "   MONITORED_VARIABLE {\n      name = level\n      type = wse\n      position = channel.1\n"
      "      root_value = 0\n      coefficients = gate:( 0 -1 0 )\n   }\n"
      "   MANIPULATED_VARIABLE {\n      name = gate\n      position = channel.cut_up\n      start_value = 0.3\n"
      "      max_change_rate = 0.002\n      range = ( 0 1 )\n   }\n}\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile(
      {cutRegion("type = gate\nstring_name1 = cut_up\nstring_name2 = cut_down\nmy = 0.6\nfile = structure.txt\n")}, 1,
      controller));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(planetest::lastConsoleValue(result.out, " Qout[3]"), 0.0) << result.out;
}

TEST(PlaneStructureProgram, AnUncutMeshOrAnUnsortedHQTableStopsTheRunNamingBlockAndStringOrFile) {
  const ProgramRun run;
  // "middle" runs between the cells of the third and fourth column above the cut.
  std::vector<int> middle;
  for (int j = 0; j <= ny; ++j) middle.push_back(j * (nUp + 1) + 4);
  std::string mesh = cutMesh() + "NS";
  for (std::size_t k = 0; k < middle.size(); ++k)
    mesh += " " + std::to_string(k + 1 == middle.size() ? -middle[k] : middle[k]);
  run.write("channel.2dm", mesh + " middle\n");
  run.write("inflow.txt", constantSeries(q));
  run.write("crest.txt", constantSeries(1.0));
  run.write("unsorted.txt", "0 0\n2 3\n1 1.2\n");
  const korv::testing::ProcessResult uncut = run.run(planetest::commandFile(
      {cutRegion("type = weir\nstring_name1 = cut_up\nstring_name2 = middle\nfile = crest.txt\n", {"middle"})}, 1));
  EXPECT_EQ(uncut.exitCode, 1);
  EXPECT_NE(Korvella::test::unwrapped(uncut.err)
                .find("Block-Error in Block INNER_BOUNDARY"),
            std::string::npos)
      << uncut.err;
  EXPECT_NE(Korvella::test::unwrapped(uncut.err)
                .find("The inner boundary on the strings 'cut_up' and 'middle' (weir) lies on the nodestring 'middle' "
                      "of the mesh file './channel.2dm', which runs inside the mesh from node 4 to node 15"),
            std::string::npos)
      << uncut.err;
  EXPECT_FALSE(run.exists("results.h5"));

  const korv::testing::ProcessResult unsorted = run.run(planetest::commandFile(
      {cutRegion("type = hqrelation\nstring_name1 = cut_up\nstring_name2 = cut_down\nfile = unsorted.txt\n")}, 1));
  EXPECT_EQ(unsorted.exitCode, 1);
  const std::string refused = Korvella::test::unwrapped(unsorted.err);
  EXPECT_NE(refused.find("the INNER_BOUNDARY of type 'hqrelation' on the strings 'cut_up' and 'cut_down'"),
            std::string::npos)
      << unsorted.err;
  EXPECT_NE(refused.find("The water levels of the h-Q table in the file"), std::string::npos) << unsorted.err;
  EXPECT_NE(refused.find("unsorted.txt' must increase strictly, but row 3 (1) does not lie above row 2 (2)."),
            std::string::npos)
      << unsorted.err;
}

}  // namespace
