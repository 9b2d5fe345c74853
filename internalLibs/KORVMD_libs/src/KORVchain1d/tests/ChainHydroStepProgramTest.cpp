// A river chain that recomputes its water only every few passes (BEDLOAD PARAMETER hydro_step),
// through the multi-domain program: clear water eroding a gravel channel below a wall, the
// inflow rising slowly. hydro_step 5 moves the bed as hydro_step 1 does, within what the
// hydraulics' lag gives, with the solids balance closed; a bed that runs away names hydro_step.
// (Where its passes fall: ChainBedloadTest; a run continued between two hydraulic steps:
// ChainBedRestartProgramTest; the water of a flood: examples/tests/GravelFloodTest.)
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;

constexpr double runTime = 3600.0;

// The uniform channel of the bed-load tests, 20 cross sections of 10 m, under clear water (a
// wall upstream, IODown at the outlet) that rises slowly, from 5 to 5.5 m3/s over the hour; the
// solids' volume and the bed load leaving over the last cross section (time integral) every
// 600 s.
json erodingChannel(const std::string& folder, int hydroStep) {
  test::UniformChannel channel;
  channel.cells = 20;
  RiverSpec river = channel.river(folder);
  std::ofstream(folder + "/inflow.txt") << "0 5\n" << runTime << " 5.5\n1e6 5.5\n";
  river.runTime = runTime;
  river.outputTimeStep = 600.0;
  river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                        {{"type", "IODown"}, {"string", "downstream"}});
  river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = hydroStep;
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "delta_v_sed"}, {"output_time_step", 600.0}},
      {{"type", "monitor"}, {"cross_sections", {"C19"}}, {"Qb", {"sum"}}, {"output_time_step", 600.0}}};
  return region;
}

// The numbers of the last line of a file.
std::vector<double> lastRow(const std::string& path) {
  std::ifstream in(path);
  std::string last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) last = line;
  std::istringstream row(last);
  std::vector<double> values;
  for (double value; row >> value;) values.push_back(value);
  return values;
}

class ChainHydroStep : public ChainProgram {
protected:
  // A run of the region that must end well.
  void runRegion(const json& region) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  }
  // The mean bed level of every cross section at the end of the last run.
  std::vector<double> bed() const { return lastElementBlock("z_mean_bottom_[m_asl]"); }
  // The solids the bed lost and those that left over the outlet [m3], at the end of the last run.
  std::pair<double, double> solids() const {
    const std::vector<double> volume = lastRow(folder + "/river_SedimentVolume.dat");
    const std::vector<double> left = lastRow(folder + "/MPC19SInteg.dat");
    EXPECT_EQ(volume.size(), 5u);
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(volume.at(0), runTime);
    EXPECT_EQ(left.at(0), runTime);
    return {-volume.at(2), left.at(1)};
  }
};

// hydro_step 1 and 5: the beds differ, each run's bed lost what left over the outlet (the bed
// and the monitor sum the same fluxes of the same passes: to rounding, 1e-9), and the bed of 5
// lies within 0.5 % of the deepest erosion of 1's (15 cm below the wall). That is what the lag of
// its hydraulics behind the eroding bed gives: with 5 they take one step every 4 passes, while
// the water moves on every pass. Measured: 0.14 % (0.2 mm), the same under a steady 5 m3/s and
// under a rise from 4 to 6 m3/s in the hour (while the water held still between the hydraulic
// steps and followed the inflow 4 times slower: 1.3 %, 0.5 % and 3.8 %).
TEST_F(ChainHydroStep, FiveMovesTheBedAsOneWithinTheLagOfItsHydraulics) {
  std::vector<double> beds[2];
  const int steps[] = {1, 5};
  for (int k = 0; k < 2; ++k) {
    runRegion(erodingChannel(folder, steps[k]));
    beds[k] = bed();
    const auto [lost, left] = solids();
    EXPECT_GT(left, 1.0) << steps[k];
    EXPECT_NEAR(lost, left, 1e-9 * left) << steps[k];
  }
  ASSERT_EQ(beds[0].size(), 20u);
  ASSERT_EQ(beds[1].size(), 20u);
  const std::vector<double> start = firstElementBlock("z_mean_bottom_[m_asl]");
  double deepest = 0.0;
  double largest = 0.0;
  for (std::size_t i = 0; i < 20; ++i) {
    deepest = std::max(deepest, start.at(i) - beds[0][i]);
    largest = std::max(largest, std::fabs(beds[1][i] - beds[0][i]));
  }
  EXPECT_GT(deepest, 0.05);
  EXPECT_GT(largest, 1e-6) << "hydro_step 5 ran as 1";
  EXPECT_LT(largest, 0.005 * deepest);
}

// Gravel fed far above what the channel carries buries its first cross section above its walls:
// the run ends with that error, which says how seldom the water was recomputed, where it changed
// most since the last hydraulic step, and names hydro_step.
TEST_F(ChainHydroStep, ABedThatRunsAwayEndsTheRunNamingHydroStep) {
  test::UniformChannel channel;
  channel.cells = 20;
  RiverSpec river = channel.river(folder);
  river.runTime = runTime;
  river.morphology = channel.morphology(channel.feed(folder, 5.0), {{"type", "IODown"}, {"string", "downstream"}});
  river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = 5;
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  EXPECT_EQ(result.exitCode, 1) << result.out;
  const std::string err = Korvella::test::unwrapped(result.err);
  for (const char* text : {"Sediment level exceeds the lower dike level in cross section: C0",
                           "The region 'river' recomputes its water only once every 4 time steps (MORPHOLOGY > "
                           "BEDLOAD > PARAMETER hydro_step = 5)",
                           "which changed most at the cross section 'C",
                           "A run with a smaller hydro_step shows whether that let the bed or the water run away."})
    EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
}

// A run whose clock stands so far out that its time steps no longer move it stops at the minimum
// time step; with hydro_step above 1 the stop names it too.
TEST_F(ChainHydroStep, TheStopAtTheMinimumTimeStepNamesHydroStep) {
  test::UniformChannel channel;
  channel.cells = 20;
  RiverSpec river = channel.river(folder);
  river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = 5;
  std::string initial = text("river_initial.txt");
  initial.replace(initial.find("#time: 0"), 8, "#time: 1e14");
  std::ofstream(folder + "/river_initial.txt") << initial;
  river.runTime = 2e14;
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  EXPECT_EQ(result.exitCode, 1) << result.out;
  const std::string err = Korvella::test::unwrapped(result.err);
  for (const char* text : {"KORVchain: the new determined timestep", "(MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = 5)"})
    EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
}

}  // namespace
}  // namespace KorvChain
