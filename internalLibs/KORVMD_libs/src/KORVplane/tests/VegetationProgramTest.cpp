// Vegetation of a plane region through the programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup
// -> KRv4_KORVMD_omp): plants on the dry banks of a channel of still water grow on the logistic
// curve of their bank's carrying capacity over the water table the channel gives them, the
// same on 1 and 15 threads; a run continued from the results file grows on as the uninterrupted
// one; and the inputs the vegetation cannot work with end the run naming them.
#include "BedloadProgramSupport.h"
#include "PlaneTestSupport.h"

#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using planetest::ProgramRun;

// A channel 40 m long of quadrilaterals 4 m square, 5 rows across: its middle row lies at 0 under
// 0.5 m of still water, the rows beside it at 0.75 (centre) and the outer rows at 2.25.
const double rowCentres[] = {2.25, 0.75, 0.0, 0.75, 2.25};

std::string bankMesh() {
  const double nodeLevels[] = {3.0, 1.5, 0.0, 0.0, 1.5, 3.0};
  return planetest::rectangleMesh(10, 5, 4.0, 4.0, false,
                                  [&](double, double y) { return nodeLevels[static_cast<int>(std::lround(y / 4.0))]; });
}

const double rate = 0.005, capacity = 1.0, b0 = 0.05, z0 = 0.2;

std::string vegetation(const std::string& initial) {
  std::ostringstream text;
  text << "GROUNDWATER {\n   time_Zw = ( 0 )\n}\nFEEDBACK {\n   ks_grain = 30\n   ks_veg = 12\n"
       << "   z_uprooting = 0.3\n   z_burial = 0.5\n}\nBIOMASS {\n   growth_rate = " << rate
       << "\n   lambda_1 = 1\n   lambda_2 = 2\n   z_0 = " << z0 << "\n   maximum_carrying_capacity = " << capacity
       << "\n   time_veg_growth = ( 0 1000 )\n}\nPARAMETER {\n}\nINITIAL {\n" << initial << "}\n";
  return text.str();
}

planetest::PlaneRegion banks(const std::string& name, const std::string& vegetationInitial) {
  planetest::PlaneRegion region;
  region.name = name;
  region.mesh = "banks.2dm";
  region.initial = "type = index_table\nindex = ( 1 )\nwse = ( 0.5 )\nu = ( 0 )\nv = ( 0 )\n";
  region.timestep = "total_run_time = 600\ninitial_time_step = 0.1\nmaximum_time_step = 1\n";
  region.output = "console_time_step = 1e6\nrestart_time_step = 100\n";
  if (!vegetationInitial.empty()) region.vegetation = vegetation(vegetationInitial);
  return region;
}

double ke(double z) {
  const auto f = [](double x) { return 1.0 / (std::exp(-2.0 * x) + std::exp(x)); };
  return capacity * f(z - 0.5 - z0) / f(std::log(2.0) / 3.0);
}

// From the step that starts at 0.1 (the first after 0) B = Ke / (1 + (Ke - B0) / B0 e^(-sigma
// (t - 0.1))) within 1e-6 (relative) on the bank rows, whose water table is the channel's 0.5
// m; the channel itself carries none.
TEST(PlaneVegetationProgram, BiomassOnTheBanksFollowsTheLogisticCurve) {
  std::vector<double> grown[2];
  for (const int threads : {1, 15}) {
    const ProgramRun run("threads" + std::to_string(threads));
    run.write("banks.2dm", bankMesh());
    const korv::testing::ProcessResult result =
        run.run(planetest::commandFile({banks("banks", "type = index_table\nindex = ( 1 )\nB = 0.05\n")}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_EQ(run.outputs("banks", "biomass"), 7u);
    for (unsigned i = 1; i < 7; ++i) {
      const double t = run.timeOf("banks", "biomass", i);
      const std::vector<double> biomass = run.cells("banks", "biomass", i);
      const std::vector<double> table = run.cells("banks", "water_table", i);
      for (std::size_t c = 0; c < biomass.size(); ++c) {
        const double z = rowCentres[c / 10];
        if (z < 0.5) {
          EXPECT_EQ(biomass[c], 0.0) << c;
          continue;
        }
        EXPECT_NEAR(table[c], 0.5, 1e-9) << c;
        const double k = ke(z);
        const double expected = k / (1.0 + (k - b0) / b0 * std::exp(-rate * (t - 0.1)));
        EXPECT_NEAR(biomass[c], expected, 1e-6 * expected) << t << " " << c;
      }
      grown[threads == 1 ? 0 : 1].insert(grown[threads == 1 ? 0 : 1].end(), biomass.begin(), biomass.end());
    }
  }
  ASSERT_EQ(grown[0].size(), grown[1].size());
  for (std::size_t i = 0; i < grown[0].size(); ++i) EXPECT_NEAR(grown[0][i], grown[1][i], 1e-12) << i;
}

// A run continued at 300 s from the results file (hydraulics and vegetation) ends with the
// biomass and water table of the uninterrupted run (1e-12).
TEST(PlaneVegetationProgram, AContinuedRunGrowsOnAsTheUninterruptedOne) {
  const ProgramRun run;
  run.write("banks.2dm", bankMesh());
  ASSERT_EQ(run.run(planetest::commandFile({banks("whole", "type = index_table\nindex = ( 1 )\nB = 0.05\n")}, 1))
                .exitCode,
            0);
  // The next run writes the results file anew.
  const std::vector<double> atRestart = run.cells("whole", "biomass", 3);
  std::vector<double> whole[2] = {run.cells("whole", "biomass", 6), run.cells("whole", "water_table", 6)};
  planetest::PlaneRegion continued =
      banks("continued", "type = continue\nfile = whole_restart.h5\nrestart_solution_time = 300\nindexGrow = ( 1 )\n");
  continued.initial = "type = continue\nfile = whole_restart.h5\nrestart_solution_time = 300\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({continued}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const unsigned last = run.outputs("continued", "biomass") - 1;
  EXPECT_EQ(run.timeOf("continued", "biomass", last), 600.0);
  EXPECT_EQ(run.cells("continued", "biomass", 0), atRestart);
  const char* const quantities[] = {"biomass", "water_table"};
  for (int q = 0; q < 2; ++q) {
    const std::vector<double> again = run.cells("continued", quantities[q], last);
    for (std::size_t c = 0; c < again.size(); ++c)
      EXPECT_NEAR(again[c], whole[q][c], 1e-12 * std::fabs(whole[q][c])) << quantities[q] << " " << c;
  }
}

// A vegetation continued from a results file without it, a friction law other than
// Strickler's, and with bed load a friction value above ks_grain end the run naming them.
TEST(PlaneVegetationProgram, InputsThePlantsCannotWorkWithEndTheRunNamingThem) {
  const ProgramRun run;
  run.write("banks.2dm", bankMesh());
  ASSERT_EQ(run.run(planetest::commandFile({banks("plain", "")}, 1)).exitCode, 0);
  const planetest::PlaneRegion restarted =
      banks("restarted", "type = continue\nfile = plain_restart.h5\nrestart_solution_time = 0\nindexGrow = ( 1 )\n");
  planetest::PlaneRegion manning = banks("manning", "type = index_table\nindex = ( 1 )\nB = 0.05\n");
  manning.friction = "type = manning\ndefault_friction = 0.03\nwall_friction = off\n";
  planetest::Flume rough;
  rough.name = "rough";
  rough.bedMaterial = planetest::singleClassBed();
  rough.vegetation = vegetation("type = index_table\nindex = ( 1 )\nB = 0.05\n");
  rough.runTime = 1.0;
  const std::string roughFriction = "type = strickler\ndefault_friction = 35\nwall_friction = off\n";
  const std::pair<planetest::PlaneRegion, std::string> cases[] = {
      {restarted, "Parse error when trying to read the HDF5 restart file: The restart file './plain_restart.h5' "
                  "holds no cell quantity 'biomass' for the vegetation to continue from"},
      {manning, "VEGETATION of the region 'manning' sets Strickler values (ks_grain and ks_veg of FEEDBACK) as the "
                "cells' friction, but the FRICTION block is of type 'manning'."},
  };
  for (const auto& [region, message] : cases) {
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(message), std::string::npos) << result.err;
  }
  run.write("rough.2dm", rough.mesh());
  planetest::PlaneRegion roughRegion = rough.region();
  roughRegion.friction = roughFriction;
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({roughRegion}, 1));
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(Korvella::test::unwrapped(result.err)
                .find("VEGETATION of the region 'rough': the cells of material index 1 have the Strickler value 35 "
                      "of the FRICTION block, above ks_grain = 30 of FEEDBACK"),
            std::string::npos)
      << result.err;
}

}  // namespace
