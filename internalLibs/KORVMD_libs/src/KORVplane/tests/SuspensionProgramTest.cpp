// The suspended load of plane regions through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp), read back from the results file's suspended volumes:
//   - a pollutant in a closed basin of sloshing water keeps its volume (1e-12), on 1 and 15
//     threads alike (1e-12), and in a basin of several chunks bitwise alike;
//   - an external source over cells of 1 and 3 m2 adds 1 and 3 m3 and books 4 m3 (1e-9);
//   - a run continued from the latest solution of a results file (20 s) carries on as the
//     uninterrupted one (1e-12);
//   - behind a suspension_discharge inflow of the uniform channel the concentration is the
//     boundary's (1e-9);
//   - a pulse in the uniform channel drifts at the flow's speed (2 %) and spreads by the
//     diffusion and the scheme's own (2 D_eff t, 0.9 D <= D_eff <= D + U dx), keeping its
//     volume (1e-6);
//   - faulty blocks end the run with exit 1 naming the block or number: an unknown mixture, an
//     element of two sources, a material index the index table lacks, a missing string, a
//     continued run from a file without suspended volumes, more suspended than grain classes.
#include "PlaneTestSupport.h"
#include "SuspensionProgramSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::historyRowAt;
using planetest::ProgramRun;

using planetest::concentrations;
using planetest::Suspension;
using planetest::sum;

TEST(PlaneSuspensionProgram, APollutantInAClosedSloshingBasinKeepsItsVolumeOnOneAndFifteenThreads) {
  Suspension pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  Flume model = planetest::suspendedFlume("basin", pollutant);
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

// The same basin in 2560 triangles, several chunks of the plane's loops, so that the suspended
// load's passes run on the threads: 1 and 15 threads leave the same volumes and depths, bitwise.
TEST(PlaneSuspensionProgram, OnSeveralChunksOneAndFifteenThreadsCarryTheSameLoad) {
  Suspension pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  Flume model = planetest::suspendedFlume("basin", pollutant);
  model.nx = 80;
  model.dx = 0.5;
  model.ny = 16;
  model.dy = 0.25;
  model.u = 0.5;
  model.runTime = 4.0;
  model.restartStep = 2.0;
  const ProgramRun one("one"), fifteen("fifteen");
  ASSERT_EQ(planetest::runFlume(one, model, 1).exitCode, 0);
  ASSERT_EQ(planetest::runFlume(fifteen, model, 15).exitCode, 0);
  const unsigned last = one.outputs("basin", "suspended_volume0") - 1;
  ASSERT_EQ(last, 2u);
  EXPECT_NE(one.cells("basin", "suspended_volume0", last), one.cells("basin", "suspended_volume0", 0))
      << "the load moves";
  for (const char* quantity : {"suspended_volume0", "Depth"})
    EXPECT_EQ(one.cells("basin", quantity, last), fifteen.cells("basin", quantity, last)) << quantity;
}

// The runs step alike: the first step as long as any other, which the CFL condition bounds. The
// continued run takes the latest solution of a run that ended at 20 s (restart time -1).
TEST(PlaneSuspensionProgram, AContinuedRunCarriesOnAsTheUninterruptedOne) {
  Suspension pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  pollutant.parameter = std::string(planetest::pollutantParameter) + "diffusion = constant\ndiffusion_factor = 0.5\n";
  const auto region = [](const Flume& model, double end) {
    planetest::PlaneRegion plane = model.region();
    plane.timestep = "total_run_time = " + std::to_string(end) + "\ninitial_time_step = 1\nmaximum_time_step = 1\n";
    return plane;
  };
  Flume model = planetest::suspendedFlume("basin", pollutant);
  model.u = 0.5;
  model.dip = [](double x) { return x < 10.0 ? 0.1 : 0.0; };
  model.restartStep = 20.0;
  const ProgramRun whole("whole"), first("first"), continued("continued");
  for (const ProgramRun* run : {&whole, &first, &continued}) run->write("basin.2dm", model.mesh());
  ASSERT_EQ(whole.run(planetest::commandFile({region(model, 40.0)}, 1)).exitCode, 0);
  ASSERT_EQ(first.run(planetest::commandFile({region(model, 20.0)}, 1)).exitCode, 0);
  std::filesystem::copy_file(first.folder() + "/basin_restart.h5", continued.folder() + "/earlier.h5");
  pollutant.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = -1\n";
  Flume second = planetest::suspendedFlume("basin", pollutant);
  second.dip = model.dip;
  second.restartStep = 20.0;
  planetest::PlaneRegion plane = region(second, 40.0);
  plane.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = -1\n";
  plane.timestep += "start_time = -1\n";
  const korv::testing::ProcessResult result = continued.run(planetest::commandFile({plane}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_DOUBLE_EQ(continued.timeOf("basin", "suspended_volume0", 0), 20.0);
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
  Suspension pollutant;
  pollutant.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 1 2 )\n"};
  Flume model = planetest::suspendedFlume("pond", pollutant);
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
  const std::vector<double> row = planetest::lastBalanceRow(run, "pond");
  ASSERT_EQ(row.size(), 13u);
  EXPECT_NEAR(row[8], 4.0, 1e-9) << "suspension_external_source[m3]";
  EXPECT_NEAR(row[10], 4.0, 1e-9) << "present_suspension_volume[m3]";
  EXPECT_LT(std::fabs(row[11]), 1e-9) << "the mass error";
}

// The uniform channel carries 20 m3/s at normal depth; the west inflow brings c = 0.002, the
// east outflow lets the suspension out: after 10 min every cell holds the boundary's
// concentration, and the histories report it: the cell's concentration, and across the middle
// string the suspended rate c Q. Its cells are quadrilaterals, whose flow is steady (over the
// triangles of the bed-load channel the depth breathes by 1e-3 of itself, which moves c by c
// times that).
TEST(PlaneSuspensionProgram, BehindASuspensionDischargeTheConcentrationIsTheBoundarys) {
  Suspension pollutant;
  pollutant.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = concentration.txt\nmixture = sand\n",
                          "type = out_down\nstring_name = east\n", "type = wall\nstring_name = mid\n"};
  planetest::QuadChannel channel = planetest::quadChannel(20, 10.0, pollutant);
  channel.model.runTime = 600.0;
  channel.model.restartStep = 300.0;
  channel.model.output =
      "SPECIAL_OUTPUT {\n   type = stringdef_history\n   stringdefs = ( mid )\n   stringdef_values = ( Q conc )\n"
      "   output_time_step = 300\n}\nSPECIAL_OUTPUT {\n   type = element_history\n   element_ids = ( 15 )\n"
      "   element_values = ( concentration susp_grain_conc )\n   output_time_step = 300\n}\n";
  const ProgramRun run;
  run.write("concentration.txt", "0 0.002\n1e6 0.002\n");
  const korv::testing::ProcessResult result = channel.run(run);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(run.outputs("channel", "suspended_volume0"), 3u);
  EXPECT_DOUBLE_EQ(run.timeOf("channel", "suspended_volume0", 2), 600.0);
  for (double c : concentrations(run, "channel", 2)) EXPECT_NEAR(c, 0.002, 1e-9);
  const std::vector<double> across = historyRowAt(run, "channel_sd_mid_th.dat", 600.0);
  ASSERT_EQ(across.size(), 3u);
  EXPECT_NEAR(across[1], 20.0, 0.2) << "Q";
  EXPECT_NEAR(across[2], 0.002 * across[1], 1e-6 * 0.04) << "conc";
  const std::vector<double> cell = historyRowAt(run, "channel_el_15_th.dat", 600.0);
  ASSERT_EQ(cell.size(), 3u);
  EXPECT_NEAR(cell[1], 0.002, 1e-9) << "concentration";
  EXPECT_EQ(cell[2], cell[1]) << "one class";
}

// A pulse of about 0.02 m3 fed in 2 s over the cells 50 to 55 m down the 500 m channel drifts with the
// flow at U and spreads by the diffusion D = 5 m2/s and the upwind scheme's own, which stays
// below U dx: between 20 and 120 s its centroid moves U t (2 %), its variance grows by
// 2 D_eff t with 0.9 D <= D_eff <= D + U dx, and its volume stays (1e-6); 1 and 15 threads
// agree (1e-12).
TEST(PlaneSuspensionProgram, APulseDriftsWithTheFlowAndSpreadsByTheDiffusion) {
  const double D = 5.0, dx = 5.0;
  Suspension pollutant;
  pollutant.parameter = std::string(planetest::pollutantParameter) + "diffusion = constant\ndiffusion_factor = 5\n";
  pollutant.boundaries = {"type = out_down\nstring_name = east\n"};
  pollutant.sources = {"type = suspended_discharge\nfile = pulse.txt\nmixture = sand\nelement_ids = ( 11 111 )\n"};
  planetest::QuadChannel channel = planetest::quadChannel(100, dx, pollutant);
  channel.model.runTime = 120.0;
  channel.model.restartStep = 20.0;
  const ProgramRun one("one"), fifteen("fifteen");
  for (const ProgramRun* run : {&one, &fifteen}) run->write("pulse.txt", "0 0.01\n2 0.01\n2.001 -1\n1e6 -1\n");
  ASSERT_EQ(channel.run(one, 1).exitCode, 0);
  ASSERT_EQ(channel.run(fifteen, 15).exitCode, 0);
  ASSERT_EQ(one.outputs("channel", "suspended_volume0"), 7u);
  const std::vector<ProgramRun::Cell> cells = one.cellGeometry("channel");
  struct Moments {
    double volume, centroid, variance;
  };
  const auto moments = [&](unsigned index) {
    const std::vector<double> volumes = one.cells("channel", "suspended_volume0", index);
    Moments m{sum(volumes), 0.0, 0.0};
    for (std::size_t c = 0; c < cells.size(); ++c) m.centroid += volumes[c] * cells[c].x / m.volume;
    for (std::size_t c = 0; c < cells.size(); ++c)
      m.variance += volumes[c] * (cells[c].x - m.centroid) * (cells[c].x - m.centroid) / m.volume;
    return m;
  };
  const Moments early = moments(1), late = moments(6);
  const double t = one.timeOf("channel", "suspended_volume0", 6) - one.timeOf("channel", "suspended_volume0", 1);
  ASSERT_DOUBLE_EQ(t, 100.0);
  const double U = sum(one.cells("channel", "VelocityX", 6)) / static_cast<double>(cells.size());
  EXPECT_NEAR(late.volume, early.volume, 1e-6 * early.volume);
  EXPECT_NEAR(late.centroid - early.centroid, U * t, 0.02 * U * t);
  const double diffusivity = (late.variance - early.variance) / (2.0 * t);
  EXPECT_GE(diffusivity, 0.9 * D);
  EXPECT_LE(diffusivity, D + U * dx);
  for (unsigned index = 1; index < 7; ++index) {
    const std::vector<double> volumes = one.cells("channel", "suspended_volume0", index);
    const std::vector<double> parallel = fifteen.cells("channel", "suspended_volume0", index);
    for (std::size_t c = 0; c < volumes.size(); ++c) EXPECT_NEAR(parallel[c], volumes[c], 1e-12 * early.volume) << c;
  }
}

TEST(PlaneSuspensionProgram, FaultyBlocksEndTheRunNamingTheBlockOrNumber) {
  struct Case {
    Suspension pollutant;
    std::string message;
  };
  Suspension unknownMixture;
  unknownMixture.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = gravel\nelement_ids = ( 3 )\n"};
  Suspension twoSources;
  twoSources.sources = {"type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 3 4 )\n",
                        "type = suspended_discharge\nfile = source.txt\nmixture = sand\nelement_ids = ( 4 )\n"};
  Suspension missingIndex;
  missingIndex.initial = "type = index_table\nindex = ( 2 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  Suspension unknownString;
  unknownString.boundaries = {"type = out_down\nstring_name = nowhere\n"};
  Suspension noVolumes;  // a results file of hydraulics only
  noVolumes.initial = "type = continue\nfile = plain_restart.h5\nrestart_solution_time = 0\n";
  const Case cases[] = {
      {unknownMixture,
       "The mixture 'gravel' (tag 'mixture') is not defined in the BEDMATERIAL block; its mixtures are: 'sand'."},
      {twoSources, "The element with number 4 is affected by more than one external sources for suspension!"},
      {missingIndex, "The element #1 has the material index 1, which the index list of SUSPENDED_LOAD > INITIAL lacks."},
      {unknownString,
       "The edge string 'nowhere' could not be found.Please complete the required input data and start again."
       "In MORPHOLOGY > SUSPENDED_LOAD > BOUNDARY block nr. 1 (type 'out_down', string 'nowhere') of the region "
       "'faulty'."},
      {noVolumes,
       "MORPHOLOGY > SUSPENDED_LOAD > INITIAL \"continue\" of the region 'faulty': The restart file '"},
      {noVolumes, "plain_restart.h5' lacks the suspended load 'suspended_volume0' of the mesh's 80 cells"},
  };
  const ProgramRun run;
  run.write("source.txt", "0 0.001\n1e6 0.001\n");
  planetest::Flume plain = planetest::suspendedFlume("plain", Suspension());
  planetest::PlaneRegion hydraulicsOnly = plain.region();
  hydraulicsOnly.morphology.clear();
  run.write("plain.2dm", plain.mesh());
  ASSERT_EQ(run.run(planetest::commandFile({hydraulicsOnly}, 1)).exitCode, 0);
  for (const Case& c : cases) {
    const korv::testing::ProcessResult result = planetest::runFlume(run, planetest::suspendedFlume("faulty", c.pollutant));
    EXPECT_EQ(result.exitCode, 1) << c.message << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.err;
  }
  // More suspended classes than grain classes: the command file is refused.
  Suspension twoClasses;
  twoClasses.parameter = "number_susp_fractions = 2\nscheme = upwind\nsediment_exchange = off\ndiffusion = off\n";
  const planetest::Flume model = planetest::suspendedFlume("faulty", twoClasses);
  const korv::testing::ProcessResult converted = run.program(
      "KRv4_converter", {run.write("classes.krc", planetest::commandFile({model.region()}, 1)), "-o", "classes.json"});
  EXPECT_EQ(converted.exitCode, 1) << converted.out << converted.err;
  EXPECT_NE((converted.out + converted.err).find("number of suspended fractions is higher than the amount of grain classes"),
            std::string::npos)
      << converted.out << converted.err;
}

}  // namespace
