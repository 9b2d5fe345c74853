// Coupled bed load of plane regions through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp): two uniform channels of the bed-load tests one after
// the other, the water and the bed load of the upper one entering the lower one through a
// one-way sequential coupling; faulty coupled blocks end the run naming them.
#include "BedloadProgramSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

const auto block = [](const std::string& title, const std::string& tags) {
  return planetest::krcBlock(title, tags);
};

// The uniform channel as the upper reach, 0.4 m higher, its outflow offered to a partner.
Flume upperReach() {
  Flume upper = planetest::uniformChannelFlume();
  upper.name = "upper";
  upper.runTime = 600.0;
  upper.dip = [](double) { return -0.4; };
  upper.boundaries[1] = "type = coupling_hqrelation\nname = up_out\nstring_name = east\nfile = rating_upper.txt\n";
  upper.bedloadExtra = block("BOUNDARY", "type = IOUp\nstring_name = west\nmixture = sand\n") +
                       block("BOUNDARY", "type = coupling_IODown\nname = up_load\nstring_name = east\n");
  upper.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 600\n}\n";
  return upper;
}

// The uniform channel below it, fed with the upper reach's water and bed load.
Flume lowerReach() {
  Flume lower = planetest::uniformChannelFlume();
  lower.name = "lower";
  lower.runTime = 600.0;
  lower.boundaries[0] = "type = coupling_hydrograph\nname = low_in\nstring_name = west\nslope = 2\n";
  lower.bedloadExtra = block("BOUNDARY", "type = coupling_sediment_discharge\nname = low_load\nstring_name = west\n"
                                         "file = inflow.txt\nmixture = sand\n") +
                       block("BOUNDARY", "type = IODown\nstring_name = east\n");
  lower.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 600\n}\n";
  return lower;
}

const char* const reaches = "COUPLINGS {\n   COUPLING {\n      type = sequential\n      two_way_coupling = no\n"
                            "      upstream_subdomain = upper\n      downstream_subdomain = lower\n"
                            "      HYDRAULICS {\n         upstream_interface = up_out\n"
                            "         downstream_interface = low_in\n      }\n"
                            "      BEDLOAD {\n         upstream_interface = up_load\n"
                            "         downstream_interface = low_load\n      }\n   }\n}\n";

korv::testing::ProcessResult runReaches(const ProgramRun& run, const Flume& upper, const Flume& lower) {
  planetest::writeChannelSeries(run);
  std::ostringstream rating;
  for (int i = 0; i <= 40; ++i) {
    const double h = 0.05 * i;
    rating << 0.4 + h << ' ' << 10.0 * 30.0 * std::pow(h, 5.0 / 3.0) * std::sqrt(0.002) << '\n';
  }
  run.write("rating_upper.txt", rating.str());
  run.write(upper.name + ".2dm", upper.mesh());
  run.write(lower.name + ".2dm", lower.mesh());
  return run.run(planetest::commandFile({upper.region(), lower.region()}, 1, reaches));
}

// What the upper reach lets out over its coupling_IODown in 10 min enters the lower reach over
// its coupling_sediment_discharge (the balance files' outflow and inflow totals as printed,
// 1e-9); both reaches keep their sediment (mass errors below 1e-6 of it). The file and the
// mixture the inlet names are not used, with a warning each.
TEST(PlaneBedloadCouplingProgram, TheBedloadLeavingTheUpperReachEntersTheLowerOne) {
  const ProgramRun run;
  const korv::testing::ProcessResult result = runReaches(run, upperReach(), lowerReach());
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::string warnings = Korvella::test::unwrapped(result.err);
  EXPECT_NE(warnings.find("boundary_file has  been defined for sediment discharge upstream boundary condition. But no "
                          "input file can be used because input is taken from upstream subdomain."),
            std::string::npos)
      << result.err;
  EXPECT_NE(warnings.find("a mixture has  been defined for sediment discharge upstream boundary condition."),
            std::string::npos);
  const std::vector<double> upper = planetest::lastBalanceRow(run, "upper");
  const std::vector<double> lower = planetest::lastBalanceRow(run, "lower");
  ASSERT_EQ(upper.size(), 13u);
  ASSERT_EQ(lower.size(), 13u);
  EXPECT_DOUBLE_EQ(upper[0], 600.0);
  EXPECT_DOUBLE_EQ(lower[0], 600.0);
  const double passed = upper[4];
  EXPECT_GT(passed, 0.5 * 0.01 * 600.0) << "the channel carries about 0.013 m3/s";
  EXPECT_NEAR(-lower[3], passed, 1e-9 * passed);
  EXPECT_LT(std::fabs(upper[11]), 1e-6 * passed);
  EXPECT_LT(std::fabs(lower[11]), 1e-6 * passed);
}

}  // namespace
