// The suspended load of plane regions through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp), read back from the results file's suspended volumes:
//   - a pollutant in a closed basin of sloshing water keeps its volume (1e-12), on 1 and 15
//     threads alike (1e-12);
//   - an external source over cells of 1 and 3 m2 adds 1 and 3 m3 and books 4 m3 (1e-9);
//   - a run continued from the results file at 20 s carries on as the uninterrupted one (1e-12);
//   - behind a suspension_discharge inflow of the uniform channel the concentration is the
//     boundary's (1e-9);
//   - faulty blocks end the run with exit 1 naming the block or number.
#include "BedloadProgramSupport.h"
#include "PlaneTestSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// The SUSPENDED_LOAD block of a pollutant of one class ("sand"), its INITIAL, BOUNDARY and
// SOURCE > EXTERNAL_SOURCE blocks as tag lines.
struct Pollutant {
  std::string parameter = "number_susp_fractions = 1\nscheme = upwind\ndiffusion = off\nsediment_exchange = off\n";
  std::string initial = "type = clear_water\n";
  std::vector<std::string> boundaries;
  std::vector<std::string> sources;

  std::string block() const {
    const auto indented = [](const std::string& title, const std::string& tags, const std::string& indent) {
      std::string text = indent + title + " {\n";
      std::istringstream lines(tags);
      for (std::string line; std::getline(lines, line);) text += indent + "   " + line + "\n";
      return text + indent + "}\n";
    };
    std::string text = indented("PARAMETER", parameter, "   ") + indented("INITIAL", initial, "   ");
    for (const std::string& boundary : boundaries) text += indented("BOUNDARY", boundary, "   ");
    if (!sources.empty()) {
      std::string inner;
      for (const std::string& source : sources) inner += indented("EXTERNAL_SOURCE", source, "");
      text += indented("SOURCE", inner, "   ");
    }
    return "SUSPENDED_LOAD {\n" + text + "}\n";
  }
};

// A flume of the pollutant without bed load over one layer of sand.
Flume pollutantFlume(const std::string& name, const Pollutant& pollutant) {
  Flume model;
  model.name = name;
  model.bedload = false;
  model.bedMaterial = planetest::singleClassBed();
  model.morphologyExtra = pollutant.block();
  return model;
}

double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// The volume concentration of every cell at an output: Vs / (Vs + h A).
std::vector<double> concentrations(const ProgramRun& run, const std::string& region, unsigned index) {
  const std::vector<double> volumes = run.cells(region, "suspended_volume0", index);
  const std::vector<double> depths = run.cells(region, "Depth", index);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry(region);
  std::vector<double> c(volumes.size());
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = volumes[i] / (volumes[i] + depths[i] * cells[i].area);
  return c;
}

// The last row of the balance file as numbers (time first).
std::vector<double> lastBalanceRow(const ProgramRun& run, const std::string& region) {
  std::istringstream lines(korv::testing::readTextFile(run.folder() + "/" + region + "_balance.dat"));
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#' && line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  std::istringstream fields(last);
  std::vector<double> row;
  for (double value; fields >> value;) row.push_back(value);
  return row;
}

TEST(PlaneSuspensionProgram, APollutantInAClosedSloshingBasinKeepsItsVolumeOnOneAndFifteenThreads) {
  Pollutant pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  Flume model = pollutantFlume("basin", pollutant);
  model.u = 0.5;  // against the east wall
  model.runTime = 60.0;
  model.restartStep = 20.0;
  const ProgramRun one("one"), fifteen("fifteen");
  ASSERT_EQ(planetest::runFlume(one, model, 1).exitCode, 0);
  ASSERT_EQ(planetest::runFlume(fifteen, model, 15).exitCode, 0);
  const double initial = sum(one.cells("basin", "suspended_volume0", 0));
  EXPECT_NEAR(initial, 0.001 / 0.999 * 0.5 * 40.0 * 4.0, 1e-12);
  ASSERT_EQ(one.outputs("basin", "suspended_volume0"), 4u);
  for (unsigned index = 1; index < 4; ++index) {
    const std::vector<double> volumes = one.cells("basin", "suspended_volume0", index);
    EXPECT_NEAR(sum(volumes), initial, 1e-12 * initial) << "output " << index;
    const std::vector<double> parallel = fifteen.cells("basin", "suspended_volume0", index);
    for (std::size_t c = 0; c < volumes.size(); ++c) EXPECT_NEAR(parallel[c], volumes[c], 1e-12 * initial) << c;
  }
  const std::vector<double> depths = one.cells("basin", "Depth", 1);
  EXPECT_GT(*std::max_element(depths.begin(), depths.end()) - *std::min_element(depths.begin(), depths.end()), 0.05)
      << "the water sloshes";
}

// Both runs step alike: the first step as long as any other, which the CFL condition bounds.
TEST(PlaneSuspensionProgram, AContinuedRunCarriesOnAsTheUninterruptedOne) {
  Pollutant pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  pollutant.parameter += "diffusion = constant\ndiffusion_factor = 0.5\n";
  pollutant.parameter.replace(pollutant.parameter.find("diffusion = off\n"), 16, "");
  const auto region = [](const Flume& model) {
    planetest::PlaneRegion plane = model.region();
    plane.timestep = "total_run_time = 40\ninitial_time_step = 1\nmaximum_time_step = 1\n";
    return plane;
  };
  Flume model = pollutantFlume("basin", pollutant);
  model.u = 0.5;
  model.dip = [](double x) { return x < 10.0 ? 0.1 : 0.0; };
  model.restartStep = 20.0;
  const ProgramRun whole("whole"), continued("continued");
  whole.write("basin.2dm", model.mesh());
  ASSERT_EQ(whole.run(planetest::commandFile({region(model)}, 1)).exitCode, 0);
  std::filesystem::copy_file(whole.folder() + "/basin_restart.h5", continued.folder() + "/earlier.h5");
  pollutant.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = 20\n";
  Flume second = pollutantFlume("basin", pollutant);
  second.dip = model.dip;
  second.restartStep = 20.0;
  planetest::PlaneRegion plane = region(second);
  plane.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = 20\n";
  plane.timestep += "start_time = 20\n";
  continued.write("basin.2dm", second.mesh());
  const korv::testing::ProcessResult result = continued.run(planetest::commandFile({plane}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(continued.cells("basin", "suspended_volume0", 0), whole.cells("basin", "suspended_volume0", 1));
  const std::vector<double> expected = whole.cells("basin", "suspended_volume0", 2);
  const std::vector<double> actual = continued.cells("basin", "suspended_volume0", 1);
  EXPECT_DOUBLE_EQ(continued.timeOf("basin", "suspended_volume0", 1), 40.0);
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_NE(expected, whole.cells("basin", "suspended_volume0", 1)) << "the suspension moved";
  for (std::size_t c = 0; c < actual.size(); ++c) EXPECT_NEAR(actual[c], expected[c], 1e-12 * expected[c]) << c;
}

// Still water 1 m deep over four quadrilaterals of 1, 3, 1 and 1 m2; the source gives cells 1
// and 2 0.4 m3/s for 10 s.
TEST(PlaneSuspensionProgram, AnExternalSourceAddsByAreaAndBooksItsVolume) {
  Pollutant pollutant;
  pollutant.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 1 2 )\n"};
  Flume model = pollutantFlume("pond", pollutant);
  model.u = 0.0;
  model.wse = 1.0;
  model.runTime = 10.0;
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 10\n}\n";
  const ProgramRun run;
  run.write("source.txt", "0 0.4\n1e6 0.4\n");
  run.write("pond.2dm",
            "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 4 0 0\nND 4 5 0 0\nND 5 6 0 0\nND 6 0 1 0\nND 7 1 1 0\n"
            "ND 8 4 1 0\nND 9 5 1 0\nND 10 6 1 0\nE4Q 1 1 2 7 6 1\nE4Q 2 2 3 8 7 1\nE4Q 3 3 4 9 8 1\n"
            "E4Q 4 4 5 10 9 1\n");
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({model.region()}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const unsigned last = run.outputs("pond", "suspended_volume0") - 1;
  EXPECT_DOUBLE_EQ(run.timeOf("pond", "suspended_volume0", last), 10.0);
  const std::vector<double> volumes = run.cells("pond", "suspended_volume0", last);
  EXPECT_NEAR(volumes[0], 1.0, 1e-9);
  EXPECT_NEAR(volumes[1], 3.0, 1e-9);
  EXPECT_EQ(volumes[2], 0.0);
  const std::vector<double> row = lastBalanceRow(run, "pond");
  ASSERT_EQ(row.size(), 13u);
  EXPECT_NEAR(row[8], 4.0, 1e-9) << "suspension_external_source[m3]";
  EXPECT_NEAR(row[10], 4.0, 1e-9) << "present_suspension_volume[m3]";
  EXPECT_LT(std::fabs(row[11]), 1e-9) << "the mass error";
}

// The uniform channel carries 20 m3/s at normal depth; the west inflow brings c = 0.002, the
// east outflow lets the suspension out: after 10 min every cell holds the boundary's
// concentration. Its cells are quadrilaterals, whose flow is steady (over the triangles of the
// bed-load channel the depth breathes by 1e-3 of itself, which moves c by c times that).
TEST(PlaneSuspensionProgram, BehindASuspensionDischargeTheConcentrationIsTheBoundarys) {
  Pollutant pollutant;
  pollutant.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = concentration.txt\nmixture = sand\n",
                          "type = out_down\nstring_name = east\n",
                          "type = wall\nstring_name = mid\n"};
  Flume model = planetest::uniformChannelFlume();
  model.bedload = false;
  model.bedMaterial = planetest::singleClassBed();
  model.morphologyExtra = pollutant.block();
  model.output.clear();
  model.runTime = 600.0;
  model.restartStep = 300.0;
  const ProgramRun run;
  planetest::writeChannelSeries(run);
  run.write("concentration.txt", "0 0.002\n1e6 0.002\n");
  run.write("channel.2dm", planetest::rectangleMesh(model.nx, model.ny, model.dx, model.dy, false,
                                                    [&](double x, double) { return model.slope * (200.0 - x); }) +
                               planetest::rimNodestrings(model.nx, model.ny) +
                               planetest::columnNodestring(model.nx, model.ny, model.nx / 2, "mid"));
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({model.region()}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const unsigned last = run.outputs("channel", "suspended_volume0") - 1;
  EXPECT_DOUBLE_EQ(run.timeOf("channel", "suspended_volume0", last), 600.0);
  for (double c : concentrations(run, "channel", last)) EXPECT_NEAR(c, 0.002, 1e-9);
}

TEST(PlaneSuspensionProgram, FaultyBlocksEndTheRunNamingTheBlockOrNumber) {
  struct Case {
    Pollutant pollutant;
    std::string message;
  };
  Pollutant unknownMixture;
  unknownMixture.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = gravel\nelement_ids = ( 3 )\n"};
  Pollutant twoSources;
  twoSources.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 3 4 )\n",
                        "type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 4 )\n"};
  Pollutant missingIndex;
  missingIndex.initial = "type = index_table\nindex = ( 2 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  Pollutant unknownString;
  unknownString.boundaries = {"type = out_down\nstring_name = nowhere\n"};
  const Case cases[] = {
      {unknownMixture,
       "The mixture 'gravel' could not be found.\n -> In MORPHOLOGY > SUSPENDED_LOAD > SOURCE > EXTERNAL_SOURCE block nr. "
       "1 (type 'suspended_discharge') of the region 'faulty'."},
      {twoSources, "The element with number 4 is affected by more than one external sources for suspension!"},
      {missingIndex, "The element #1 has the material index 1, which the index list of SUSPENDED_LOAD > INITIAL lacks."},
      {unknownString,
       "The edge string 'nowhere' could not be found.\n -> Please complete the required input data and start again.\n -> "
       "In MORPHOLOGY > SUSPENDED_LOAD > BOUNDARY block nr. 1 (type 'out_down', string 'nowhere') of the region "
       "'faulty'."},
  };
  const ProgramRun run;
  run.write("source.txt", "0 0.001\n1e6 0.001\n");
  for (const Case& c : cases) {
    const korv::testing::ProcessResult result = planetest::runFlume(run, pollutantFlume("faulty", c.pollutant));
    EXPECT_EQ(result.exitCode, 1) << c.message << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
