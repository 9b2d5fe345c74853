// External bed-load sources of a plane region through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) in a closed flume of still water (40 m x 4 m, 1 mm
// sand): a sediment discharge adds q t of solids and books it; a dredge takes the bed down to
// its level and books what it took, with several grain classes half the active layer per step;
// faulty source blocks end the run naming the block.
#include "BedloadProgramSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

Flume stillFlume(const std::string& source) {
  Flume model;
  model.name = "flume";
  model.u = 0.0;
  model.runTime = 20.0;
  model.bedMaterial = planetest::singleClassBed();
  model.morphologyExtra = "SOURCE {\n   EXTERNAL_SOURCE {\n" + source + "   }\n}\n";
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 20\n}\n";
  return model;
}


TEST(PlaneBedloadSourceProgram, ASedimentDischargeAddsItsVolume) {
  const double q = 0.001;
  const Flume model = stillFlume("      type = sediment_discharge\n      file = source.txt\n      mixture = sand\n"
                                 "      elem_ids = ( 11 12 51 52 )\n");
  const ProgramRun run;
  run.write("source.txt", "0 0.001\n1e6 0.001\n");
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> row = planetest::lastBalanceRow(run, "flume");
  ASSERT_EQ(row.size(), 13u);
  const double added = q * row[0];
  EXPECT_NEAR(row[5], added, 1e-9 * added) << "the source's total";
  EXPECT_NEAR(planetest::bedSolidsGained(run, model), added, 1e-9 * added) << "the solids in the bed";
  EXPECT_LT(std::fabs(row[11]), 1e-9 * added) << "the mass error";
}

// A hump 0.1 m high from 10 m to 20 m; the dredge over its nodes takes them to 0.05 m.
TEST(PlaneBedloadSourceProgram, ADredgeTakesTheBedToItsLevelAndBooksTheVolume) {
  Flume model = stillFlume("      type = dredge\n      node_ids = ( 7 8 9 10 11 28 29 30 31 32 49 50 51 52 53 )\n"
                           "      dredge_level_absolute = 0.05\n      dredge_trigger_height = 0.0\n");
  model.dip = [](double x) { return x >= 10.0 && x <= 20.0 ? -0.1 : 0.0; };
  const ProgramRun run;
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> end = run.nodes("flume", "z_bed", run.nodeOutputs("flume", "z_bed") - 1);
  for (int j = 0; j <= model.ny; ++j)
    for (int i = 6; i <= 10; ++i) EXPECT_NEAR(end.at(static_cast<std::size_t>(j * (model.nx + 1) + i)), 0.05, 1e-9);
  const std::vector<double> row = planetest::lastBalanceRow(run, "flume");
  ASSERT_EQ(row.size(), 13u);
  const double taken = planetest::bedSolidsGained(run, model);
  EXPECT_LT(taken, 0.0);
  EXPECT_NEAR(row[5], taken, 1e-9 * std::fabs(taken)) << "the dredge books what it took";
}

// The same hump of sand and gravel (1 and 5 mm, half and half) under an active layer of 2 cm:
// the dredge takes half of it, 1 cm, per step of 0.1 s until the bed is down at 0.05 m.
TEST(PlaneBedloadSourceProgram, WithSeveralClassesADredgeTakesHalfTheActiveLayerPerStep) {
  Flume model = stillFlume("      type = dredge\n      node_ids = ( 7 8 9 10 11 28 29 30 31 32 49 50 51 52 53 )\n"
                           "      dredge_level_absolute = 0.05\n      dredge_trigger_height = 0.0\n");
  model.dip = [](double x) { return x >= 10.0 && x <= 20.0 ? -0.1 : 0.0; };
  model.diameters = "1 5";
  model.bedMaterial = "MIXTURE {\n   name = mixed\n   volume_fraction = ( 50 50 )\n}\nSOIL_DEF {\n   name = bed\n"
                      "   LAYER {\n      mixture = mixed\n      bottom_elevation = -1.0\n   }\n}\n"
                      "SOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( bed )\n}\n";
  model.formula = "bedload_formula = mpm_multi\nlocal_slope_correction = no_local_slope\n";
  model.morphologyParameter = "control_volume_type = constant\ncontrol_volume_thickness = ( 0.02 )\n"
                              "control_volume_thickness_index = ( 1 )\n";
  model.runTime = 0.8;
  model.restartStep = 0.1;
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 0.1\n}\n";
  const ProgramRun run;
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_GE(run.nodeOutputs("flume", "z_bed"), 9u);
  for (unsigned k = 0; k < run.nodeOutputs("flume", "z_bed"); ++k) {
    const std::vector<double> z = run.nodes("flume", "z_bed", k);
    for (int j = 0; j <= model.ny; ++j)
      for (int i = 6; i <= 10; ++i)
        EXPECT_NEAR(z.at(static_cast<std::size_t>(j * (model.nx + 1) + i)), std::max(0.05, 0.1 - 0.01 * k), 1e-9)
            << "after step " << k;
  }
  const std::vector<double> row = planetest::lastBalanceRow(run, "flume");
  const double taken = planetest::bedSolidsGained(run, model);
  EXPECT_NEAR(taken, -0.05 * 0.63 * 10.0 * 4.0, 1e-9);
  EXPECT_NEAR(row[5], taken, 1e-9 * std::fabs(taken)) << "the dredge books what it took";
}

TEST(PlaneBedloadSourceProgram, FaultySourceBlocksEndTheRunNamingThem) {
  struct Case {
    std::string block, message;
  };
  const Case cases[] = {
      {"      type = sediment_discharge\n      file = source.txt\n      mixture = gravel\n      elem_ids = ( 11 )\n",
       "The mixture 'gravel' (tag 'mixture') is not defined in the BEDMATERIAL block; its mixtures are: 'sand'."},
      {"      type = sediment_discharge\n      file = source.txt\n      mixture = sand\n      index = ( 0 )\n",
       "Negative material index is not allowed for external sediment sources in tag 'index'."},
  };
  const ProgramRun run;
  run.write("source.txt", "0 0.001\n1e6 0.001\n");
  for (const Case& c : cases) {
    const korv::testing::ProcessResult result = planetest::runFlume(run, stillFlume(c.block));
    EXPECT_EQ(result.exitCode, 1) << c.block << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.err;
  }
  // Two sources over one node.
  Flume twice = stillFlume("      type = sediment_discharge\n      file = source.txt\n      mixture = sand\n"
                           "      elem_ids = ( 11 )\n");
  twice.morphologyExtra = "SOURCE {\n   EXTERNAL_SOURCE {\n      type = sediment_discharge\n      file = source.txt\n"
                          "      mixture = sand\n      elem_ids = ( 11 )\n   }\n   EXTERNAL_SOURCE {\n"
                          "      type = sediment_discharge\n      file = source.txt\n      mixture = sand\n"
                          "      node_ids = ( 7 )\n   }\n}\n";
  const korv::testing::ProcessResult result = planetest::runFlume(run, twice);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(Korvella::test::unwrapped(result.err).find("The control volume of node #7 belongs to two external sediment "
                                                       "sources"),
            std::string::npos)
      << result.err;
}

}  // namespace
