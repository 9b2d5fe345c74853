// Plane regions run by the programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup ->
// KRv4_KORVMD_omp), their results read through the run's results file:
//   - frictionless dam breaks on 400-cell strips within 3 % (relative L1 depth error) of
//     Ritter's solution (quadrilaterals, HLLC and exact) and Stoker's with h_R/h_L = 0.1
//     (triangles, HLL), the same results with 1 and 15 threads;
//   - a lake at rest over an uneven bed with a dry island keeps its depths (1e-12 m) and stays
//     below 1e-9 m/s for 30 s;
//   - a long closed inclined Manning channel started at rest reaches, away from the waves of
//     its end walls, the normal velocity h^(2/3) S^(1/2) / n of its depth within 1 %;
//   - rain on a closed basin adds Q t within 1e-6 relative, the same with 1 and 15 threads;
//   - with wall friction and the algebraic turbulence model (dynamic and constant eddy
//     viscosity), the lake at rest stays at rest as above, and a column of water released in a
//     closed basin of several chunks with a bump keeps its volume within 1e-9 relative, the same
//     with 1 and 15 threads;
//   - two regions of one run are two links of one results file, which KRv4_KORVMD_results turns
//     into one XDMF document;
//   - the water an upper plane lets out enters the lower one, coupled one way or two ways,
//     within 1e-6 once the flow between them has ended, the same with 1 and 15 threads;
//   - the console shows the step the scheme takes, not one cut short to land on its times;
//   - a damaged mesh stops the run with exit 1 naming the mesh file and line or its "_Grid.err"
//     file, and leaves no results file.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;

constexpr double g = 9.81;

std::string number(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

struct DamBreak {
  const char* name;
  bool triangles;
  const char* solver;
  double hRight;
};

// A strip of 1000 m, 400 cells, the dam at 500 m holding 1 m against hRight; its depths at 40 s
// and their relative L1 error over the reach the waves have reached.
double damBreakError(const DamBreak& c, int threads, std::vector<double>& depths) {
  const ProgramRun run(std::string(c.solver) + std::to_string(threads));
  const int nx = c.triangles ? 200 : 400;
  const double dx = 1000.0 / nx;
  run.write("strip.2dm", planetest::mixedRectangleMesh(
                             nx, 1, dx, dx, [&](int, int) { return !c.triangles; }, [](double, double) { return 0.0; },
                             [nx](int i, int) { return i < nx / 2 ? 1 : 2; }));
  PlaneRegion region;
  region.name = "strip";
  region.mesh = "strip.2dm";
  region.parameter = std::string("minimum_water_depth = 0.0001\nriemann_solver = ") + c.solver + "\n";
  region.friction = "type = strickler\ndefault_friction = 1e7\nwall_friction = off\n";  // frictionless
  region.initial = "type = index_table\nindex = ( 1 2 )\nh = ( 1 " + number(c.hRight) + " )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  region.timestep = "total_run_time = 40\nmaximum_time_step = 10\ninitial_time_step = 10\nCFL = 0.9\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  if (result.exitCode != 0) return 1.0;
  depths = run.cells("strip", "Depth", 1);
  EXPECT_EQ(run.timeOf("strip", "Depth", 1), 40.0);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry("strip");
  double error = 0.0, norm = 0.0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const double x = cells[k].x - 500.0;
    if (x < -std::sqrt(g) * 40.0 || x > 2.0 * std::sqrt(g) * 40.0) continue;
    const double exact = planetest::damBreakDepth(x, 40.0, 1.0, c.hRight);
    error += std::fabs(depths[k] - exact);
    norm += exact;
  }
  return error / norm;
}

TEST(PlaneRunProgram, FrictionlessDamBreaksFollowRitterAndStoker) {
  for (const DamBreak& c : {DamBreak{"quadrilaterals, HLLC, dry bed: Ritter", false, "hllc", 0.0},
                            DamBreak{"quadrilaterals, exact, dry bed: Ritter", false, "exact", 0.0},
                            DamBreak{"triangles, HLL, h_R/h_L = 0.1: Stoker", true, "hll", 0.1}}) {
    SCOPED_TRACE(c.name);
    std::vector<double> one, fifteen;
    EXPECT_LT(damBreakError(c, 1, one), 0.03);
    damBreakError(c, 15, fifteen);
    EXPECT_EQ(one, fifteen) << "1 and 15 threads";
  }
}

// Wall friction and the algebraic turbulence model, beside the defaults.
struct Hydraulics {
  const char* name;
  const char* friction;
  const char* turbulence;  // the TURBULENCE_MODEL block's tags; none when null
};
const Hydraulics turbulentHydraulics[] = {
    {"wall friction, dynamic eddy viscosity", "type = strickler\ndefault_friction = 30\nwall_friction = on\n",
     "type = algebraic\nturbulence_factor = 5.0\n"},
    {"wall friction, constant eddy viscosity", "type = strickler\ndefault_friction = 30\nwall_friction = on\n",
     "type = algebraic\neddy_viscosity_type = constant\neddy_viscosity = 0.1\n"},
};

void take(const Hydraulics& hydraulics, PlaneRegion& region) {
  region.friction = hydraulics.friction;
  if (hydraulics.turbulence != nullptr)
    region.hydraulics += std::string("TURBULENCE_MODEL {\n") + hydraulics.turbulence + "}\n";
}

// A basin of 12 by 8 m of triangles at rest at 0.95 m over a wavy bed, an island rising to
// 1.5 m in its middle.
TEST(PlaneRunProgram, ALakeAtRestOverAnUnevenBedWithADryIslandStaysAtRest) {
  const std::string defaultFriction = PlaneRegion().friction;
  std::vector<Hydraulics> cases{{"defaults", defaultFriction.c_str(), nullptr}};
  cases.insert(cases.end(), std::begin(turbulentHydraulics), std::end(turbulentHydraulics));
  for (const Hydraulics& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run(std::string("lake_") + std::to_string(&c - cases.data()));
    run.write("lake.2dm", planetest::rectangleMesh(12, 8, 1.0, 1.0, true, [](double x, double y) {
                return 0.3 * std::sin(0.7 * x) + 0.05 * y + 1.5 * std::exp(-((x - 6) * (x - 6) + (y - 4) * (y - 4)) / 4.0);
              }));
    PlaneRegion region;
    region.name = "lake";
    region.mesh = "lake.2dm";
    region.initial = "type = index_table\nindex = ( 1 )\nwse = ( 0.95 )\nu = ( 0 )\nv = ( 0 )\n";
    region.timestep = "total_run_time = 30\nmaximum_time_step = 0.5\n";
    take(c, region);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("-> KORVplane: Initialization of SubDomain 'lake'\n"), std::string::npos);
    const std::vector<double> start = run.cells("lake", "Depth", 0), end = run.cells("lake", "Depth", 1);
    const std::vector<double> u = run.cells("lake", "VelocityX", 1), v = run.cells("lake", "VelocityY", 1);
    ASSERT_EQ(start.size(), 192u);
    int dry = 0;
    for (std::size_t k = 0; k < start.size(); ++k) {
      EXPECT_NEAR(end[k], start[k], 1e-12) << "cell " << k + 1;
      EXPECT_LE(std::hypot(u[k], v[k]), 1e-9) << "cell " << k + 1;
      dry += start[k] == 0.0;
    }
    EXPECT_GT(dry, 0) << "the island";
  }
}

// A flat basin at rest steps alike from its second step on; its console, every 1.05 s, shows that
// step, not the one cut short to land on the console's times.
TEST(PlaneRunProgram, TheConsoleShowsTheStepTheSchemeTakesNotTheOneCutShortForAnOutput) {
  const ProgramRun run("console_step");
  run.write("basin.2dm", planetest::rectangleMesh(6, 4, 1.0, 1.0, true, [](double, double) { return 0.0; }));
  PlaneRegion region;
  region.name = "basin";
  region.mesh = "basin.2dm";
  region.initial = "type = index_table\nindex = ( 1 )\nwse = ( 1 )\nu = ( 0 )\nv = ( 0 )\n";
  region.timestep = "total_run_time = 6.3\nmaximum_time_step = 10\n";
  region.output = "console_time_step = 1.05\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::regex line("TIME =  ([0-9.e+-]+)\thyd. Time Step =   ([0-9.e+-]+) ");
  std::vector<double> steps;
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), line), end; it != end; ++it)
    if (std::stod((*it)[1]) > 1.0) steps.push_back(std::stod((*it)[2]));
  ASSERT_EQ(steps.size(), 5u) << result.out;
  EXPECT_GT(steps[0], 0.05);
  EXPECT_LT(steps[0], 1.05);
  for (const double step : steps) EXPECT_EQ(step, steps[0]);
}

// A closed basin of 60 by 40 m in 4 800 triangles (several chunks of the loops) with a bump of
// 0.1 m, 0.5 m deep, a column 1.5 m deep by its west wall released: truly 2D flow along and off
// the walls and over the bump for 8 s, every cell wet (so that depth times area is its volume).
TEST(PlaneRunProgram, TurbulenceAndWallFrictionKeepTheVolumeOfAClosedBasinOnOneAndFifteenThreads) {
  for (const Hydraulics& c : turbulentHydraulics) {
    SCOPED_TRACE(c.name);
    std::vector<double> ends[2];
    for (int k = 0; k < 2; ++k) {
      const int threads = k == 0 ? 1 : 15;
      const ProgramRun run(std::string("basin_") + std::to_string(&c - turbulentHydraulics) + "_" + std::to_string(threads));
      const auto bump = [](double x, double y) { return 0.1 * std::exp(-((x - 40) * (x - 40) + (y - 20) * (y - 20)) / 50.0); };
      const auto column = [](int i, int j) { return i < 8 && j >= 12 && j < 28 ? 1 : 2; };
      run.write("basin.2dm", planetest::mixedRectangleMesh(60, 40, 1.0, 1.0, [](int, int) { return false; }, bump, column));
      PlaneRegion region;
      region.name = "basin";
      region.mesh = "basin.2dm";
      region.initial = "type = index_table\nindex = ( 1 2 )\nh = ( 1.5 0.5 )\nu = ( 0 0 )\nv = ( 0 0 )\n";
      region.timestep = "total_run_time = 8\nmaximum_time_step = 0.5\n";
      take(c, region);
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const std::vector<ProgramRun::Cell> cells = run.cellGeometry("basin");
      ASSERT_EQ(cells.size(), 4800u);
      const auto volume = [&](unsigned index) {
        const std::vector<double> h = run.cells("basin", "Depth", index);
        double sum = 0.0;
        for (std::size_t i = 0; i < cells.size(); ++i) sum += h[i] * cells[i].area;
        return sum;
      };
      EXPECT_NEAR(volume(1), volume(0), 1e-9 * volume(0));
      ends[k] = run.cells("basin", "Depth", 1);
      EXPECT_NE(ends[k], run.cells("basin", "Depth", 0)) << "the column spreads";
    }
    EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
  }
}

// 6 km of 20 m cells, 1 m deep at rest on a slope of 1 per mill, n = 0.03: the middle kilometre
// accelerates to the normal velocity within about 300 s; the waves from the end walls reach it
// later than 600 s.
TEST(PlaneRunProgram, AnInclinedManningChannelReachesTheNormalVelocityOfItsDepth) {
  const double slope = 0.001, n = 0.03;
  const ProgramRun run;
  run.write("reach.2dm", planetest::rectangleMesh(300, 1, 20.0, 20.0, false,
                                                  [&](double x, double) { return slope * (6000.0 - x); }));
  PlaneRegion region;
  region.name = "reach";
  region.mesh = "reach.2dm";
  region.friction = "type = manning\ndefault_friction = " + number(n) + "\nwall_friction = off\n";
  region.initial = "type = index_table\nindex = ( 1 )\nh = ( 1 )\nu = ( 0 )\nv = ( 0 )\n";
  region.timestep = "total_run_time = 600\nmaximum_time_step = 5\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> h = run.cells("reach", "Depth", 1), u = run.cells("reach", "VelocityX", 1);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry("reach");
  int checked = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (cells[k].x < 2500.0 || cells[k].x > 3500.0) continue;
    const double normal = std::pow(h[k], 2.0 / 3.0) * std::sqrt(slope) / n;
    EXPECT_NEAR(u[k], normal, 0.01 * normal) << "x = " << cells[k].x;
    ++checked;
  }
  EXPECT_EQ(checked, 50);
}

// Uniform flow along a channel of 100 m x 10 m whose 2 m squares are all split by the same
// diagonal, at the model's defaults: 10 m3/s from a hydrograph at the normal depth of 2 per mill
// (Strickler 30) to an h-Q outflow by that slope. After 10 min the middle of the channel runs at
// the normal velocity (1 %) and straight along it, |v| below 1e-4 |u| in every cell (a level
// taken flat from the cells' centres to their sides and walls turned it by 2e-3 towards one rim).
TEST(PlaneRunProgram, UniformFlowOnTrianglesSplitByOneDiagonalRunsStraightAlongTheChannel) {
  const double slope = 0.002, discharge = 10.0, width = 10.0;
  const double depth = std::pow(discharge / (30.0 * width * std::sqrt(slope)), 0.6);
  const ProgramRun run;
  run.write("straight.2dm", planetest::rectangleMesh(50, 5, 2.0, 2.0, true,
                                                     [&](double x, double) { return slope * (100.0 - x); }) +
                                planetest::rimNodestrings(50, 5));
  run.write("inflow.txt", "0 10\n1e6 10\n");
  PlaneRegion region;
  region.name = "straight";
  region.mesh = "straight.2dm";
  region.parameter = "";
  region.strings = {"west", "east"};
  region.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n",
                       "type = hqrelation\nstring_name = east\nslope = 2\n"};
  region.initial = "type = index_table\nindex = ( 1 )\nh = ( " + number(depth) + " )\nu = ( " +
                   number(discharge / (width * depth)) + " )\nv = ( 0 )\n";
  region.timestep = "total_run_time = 600\nmaximum_time_step = 1\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> h = run.cells("straight", "Depth", 1);
  const std::vector<double> u = run.cells("straight", "VelocityX", 1), v = run.cells("straight", "VelocityY", 1);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry("straight");
  double across = 0.0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    across = std::max(across, std::fabs(v[k] / u[k]));
    if (cells[k].x < 30.0 || cells[k].x > 70.0) continue;
    const double normal = std::pow(h[k], 2.0 / 3.0) * std::sqrt(slope) * 30.0;
    EXPECT_NEAR(u[k], normal, 0.01 * normal) << "x = " << cells[k].x << ", y = " << cells[k].y;
  }
  EXPECT_LT(across, 1e-4);
}

TEST(PlaneRunProgram, RainOnAClosedBasinAddsItsVolumeAtOneAndFifteenThreads) {
  const double rain = 0.5;  // m3/s over the basin
  std::vector<double> ends[2];
  for (int k = 0; k < 2; ++k) {
    const int threads = k == 0 ? 1 : 15;
    const ProgramRun run("threads" + std::to_string(threads));
    run.write("basin.2dm", planetest::rectangleMesh(6, 4, 2.0, 2.0, true, [](double x, double) { return 0.05 * x; }));
    run.write("rain.txt", "0 " + number(rain) + "\n1000 " + number(rain) + "\n");
    PlaneRegion region;
    region.name = "basin";
    region.mesh = "basin.2dm";
    // Every cell wet, so that its depth times its area is its volume.
    region.initial = "type = index_table\nindex = ( 1 )\nwse = ( 0.8 )\nu = ( 0 )\nv = ( 0 )\n";
    region.hydraulics =
        "SOURCE {\n   EXTERNAL_SOURCE {\n      name = rain\n      type = source_discharge\n      file = rain.txt\n"
        "      index = ( 1 )\n   }\n}\n";
    region.timestep = "total_run_time = 20\nmaximum_time_step = 0.5\n";
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<ProgramRun::Cell> cells = run.cellGeometry("basin");
    const auto volume = [&](unsigned index) {
      const std::vector<double> h = run.cells("basin", "Depth", index);
      double sum = 0.0;
      for (std::size_t c = 0; c < cells.size(); ++c) sum += h[c] * cells[c].area;
      return sum;
    };
    const double before = volume(0);
    const double added = rain * run.timeOf("basin", "Depth", 1);
    EXPECT_NEAR(volume(1) - before, added, 1e-6 * added);
    ends[k] = run.cells("basin", "Depth", 1);
  }
  EXPECT_EQ(ends[0], ends[1]);
}

PlaneRegion smallBasin(const std::string& name) {
  PlaneRegion region;
  region.name = name;
  region.mesh = name + ".2dm";
  region.strings = {"west", "east", "south", "north"};
  region.initial = "type = index_table\nindex = ( 1 )\nwse = ( 0.5 )\nu = ( 0 )\nv = ( 0 )\n";
  region.timestep = "total_run_time = 10\nmaximum_time_step = 0.5\n";
  return region;
}

std::string smallBasinMesh() { return planetest::rectangleMesh(4, 2, 1.0, 1.0, false) + planetest::rimNodestrings(4, 2); }

TEST(PlaneRunProgram, TwoRegionsAreTwoLinksOfOneResultsFileAndOneXdmfDocument) {
  const ProgramRun run;
  run.write("upper.2dm", smallBasinMesh());
  run.write("lower.2dm", planetest::rectangleMesh(3, 3, 1.0, 1.0, true));
  PlaneRegion lower = smallBasin("lower");
  lower.strings.clear();
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({smallBasin("upper"), lower}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(run.cells("upper", "Depth", 1).size(), 8u);
  EXPECT_EQ(run.cells("lower", "Depth", 1).size(), 18u);

  run.write("results.json", R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})");
  const korv::testing::ProcessResult exported =
      run.program("KRv4_KORVMD_results", {"-f", "results.json", "-r", "results.h5", "-o", "run.xdmf"});
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  const std::string xdmf = korv::testing::readTextFile(run.folder() + "/run.xdmf");
  for (const char* part : {"Name=\"upper\"", "Name=\"lower\"", "/Domain/upper/RESULTS/CellsAll/Depth/1",
                           "/Domain/lower/RESULTS/CellsAll/VelocityY/1"})
    EXPECT_NE(xdmf.find(part), std::string::npos) << part << " in\n" << xdmf;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The second region of a run has a damaged copy of the 4 by 2 quadrilaterals of 1 m.
TEST(PlaneRunProgram, ADamagedMeshStopsTheRunNamingItsFileAndLeavesNoResultsFile) {
  const std::string mesh = smallBasinMesh();
  struct Case {
    const char* name;
    std::string mesh;
    bool stoppedByConverter;
    std::string message;
  };
  const Case cases[] = {
      {"missing corner node", replaced(mesh, "ND 7 1 1 0\n", ""), false,
       "The node 7 does not exist (mesh file <./damaged.2dm>, line 16)"},
      {"non-numeric ND word", replaced(mesh, "ND 7 1 1 0\n", "ND 7 1O 1 0\n"), false,
       "malformed number '1O' (mesh file <./damaged.2dm>, line 8)"},
      {"non-numeric NS word", replaced(mesh, "NS 1 ", "NS 1a "), true,
       "malformed integer '1a' (mesh file <./damaged.2dm>, line 25)"},
      {"node in no cell", mesh + "ND 100 50 50 0\n", false,
       "The mesh file './damaged.2dm': 1 of the 16 nodes (the first: # 100) belong to no element."},
      {"concave quadrilateral", replaced(mesh, "ND 7 1 1 0\n", "ND 7 1.8 0.2 0\n"), false,
       "The mesh file './damaged.2dm': 1 of the 8 elements (the first: # 2) are concave quadrilaterals, which the "
       "plane does not allow."},
      {"zero-area triangle", replaced(mesh, "E4Q 1 1 2 7 6 1\n", "E3T 1 1 2 3 1\n"), false,
       "The mesh file './damaged.2dm': 1 of the 8 elements (the first: # 1) have no area: their corners lie on one "
       "line or at one place."},
      {"node given twice", replaced(mesh, "ND 7 1 1 0\n", "ND 7 1 1 0\nND 7 2 1 0\n"), false,
       "node 7 is defined twice (first on line 8) (mesh file <./damaged.2dm>, line 9)"},
      {"element given twice", replaced(mesh, "E4Q 2 ", "E4Q 1 "), false,
       "element 1 is defined twice (first on line 17) (mesh file <./damaged.2dm>, line 18)"},
      {"a device", "", true,
       "the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (mesh file "
       "<./damaged.2dm>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run(std::string(c.name).substr(0, 8));
    run.write("good.2dm", mesh);
    run.write("damaged.2dm", c.mesh);
    if (c.mesh.empty()) {  // a mesh that never ends
      std::filesystem::remove(run.folder() + "/damaged.2dm");
      std::filesystem::create_symlink("/dev/zero", run.folder() + "/damaged.2dm");
    }
    const std::string krc = planetest::commandFile({smallBasin("good"), smallBasin("damaged")}, 1);
    korv::testing::ProcessResult result;
    if (c.stoppedByConverter)
      result = run.program("KRv4_converter", {run.write("model.krc", krc), "-o", "model.json"});
    else
      result = run.run(krc);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(run.exists("results.h5"));
    EXPECT_FALSE(run.exists("damaged_restart.h5"));
  }
}

// An upper plane 40 m x 10 m of 2 m squares, at rest 1.3 m above datum over a bed falling from
// 1.0 m, lets its water out by an h-Q table (none below 1.1 m, 5 m3/s per metre above) into a
// closed lower plane alike at rest 0.1 m deep over a flat bed at 0, coupled one way and two
// ways (the lower plane's level handed back): after 20 min, when the flow between them has
// ended, the two hold their water within 1e-6 of what passed, with the same results on 1 and 15
// threads.
TEST(PlaneRunProgram, TheWaterLeavingOnePlaneEntersTheOtherCoupledOneOrTwoWays) {
  const std::string rims = planetest::rimNodestrings(20, 5);
  for (const bool twoWay : {false, true}) {
    std::vector<double> ends[2];
    for (int threads : {1, 15}) {
      if (!twoWay && threads == 15) continue;
      SCOPED_TRACE(std::string(twoWay ? "two-way" : "one-way") + ", " + std::to_string(threads) + " threads");
      const ProgramRun run(std::string(twoWay ? "two" : "one") + std::to_string(threads));
      run.write("upper.2dm", planetest::rectangleMesh(20, 5, 2.0, 2.0, false, [](double x, double) { return 1.0 - 0.001 * x; }) +
                                 rims);
      run.write("lower.2dm", planetest::rectangleMesh(20, 5, 2.0, 2.0, false) + rims);
      run.write("rating.txt", "0.9 0\n1.1 0\n2 4.5\n");
      PlaneRegion upper;
      upper.name = "upper";
      upper.mesh = "upper.2dm";
      upper.strings = {"west", "east"};
      upper.boundaries = {"type = coupling_hqrelation\nname = upper_out\nstring_name = east\nfile = rating.txt\n"};
      upper.initial = "type = index_table\nindex = ( 1 )\nwse = ( 1.3 )\nu = ( 0 )\nv = ( 0 )\n";
      upper.timestep = "total_run_time = 1200\nmaximum_time_step = 5\n";
      upper.output = "console_time_step = 1200\nrestart_time_step = 100\n";
      PlaneRegion lower = upper;
      lower.name = "lower";
      lower.mesh = "lower.2dm";
      lower.boundaries = {"type = coupling_hydrograph\nname = lower_in\nstring_name = west\nslope = 1\n"};
      lower.initial = "type = index_table\nindex = ( 1 )\nh = ( 0.1 )\nu = ( 0 )\nv = ( 0 )\n";
      const std::string coupling = std::string("COUPLINGS {\n   COUPLING {\n      type = sequential\n      two_way_coupling = ") +
                                   (twoWay ? "yes" : "no") +
                                   "\n      upstream_subdomain = upper\n      downstream_subdomain = lower\n"
                                   "      HYDRAULICS {\n         upstream_interface = upper_out\n"
                                   "         downstream_interface = lower_in\n      }\n   }\n}\n";
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({upper, lower}, threads, coupling));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_LT(planetest::lastConsoleValue(result.out, " Qout[1]"), 1e-6) << "the flow has ended";
      double volumes[2][2] = {};  // [upper, lower][start, end]
      for (int r = 0; r < 2; ++r) {
        const char* region = r == 0 ? "upper" : "lower";
        const std::vector<ProgramRun::Cell> cells = run.cellGeometry(region);
        const unsigned last = run.outputs(region, "Depth") - 1;
        EXPECT_EQ(run.timeOf(region, "Depth", last), 1200.0);
        for (int k = 0; k < 2; ++k) {
          const std::vector<double> h = run.cells(region, "Depth", k == 0 ? 0 : last);
          for (std::size_t c = 0; c < cells.size(); ++c) volumes[r][k] += h[c] * cells[c].area;
        }
        if (r == 1) ends[threads == 1 ? 0 : 1] = run.cells(region, "Depth", last);
      }
      const double passed = volumes[0][0] - volumes[0][1];
      EXPECT_GT(passed, 75.0);
      EXPECT_NEAR(volumes[1][1] - volumes[1][0], passed, 1e-6 * passed);
    }
    if (twoWay) {
      EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
    }
  }
}

}  // namespace
