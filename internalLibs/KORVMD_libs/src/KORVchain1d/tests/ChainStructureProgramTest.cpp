// Inner structures and backwater through the multi-domain program: an inner weir against
// Poleni, the controller moving it, the M1 backwater curve against the standard step.
#include "ChainProgramSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::poleniHead;
using test::RiverSpec;

// The weir river with an inner weir (crest 1 m, 10 m wide, mu 0.65) between C9 and C10 and
// the outflow weir 0.5 m lower: the reach above the inner weir starts at 1.2 m, the one below
// at 0.8 m, so the tailwater stays below the inner crest.
json innerWeirRegion(const std::string& folder, const json& weirTags) {
  RiverSpec river = test::weirRiver(folder, 0.0, {{"weir_level", 0.5}});
  river.initial = river.restingState(folder, [](double x) { return x < 100.0 ? 1.2 : 0.8; });
  json weir = {{"type", "weir"},
               {"cross_section_name_1", "C9"},
               {"cross_section_name_2", "C10"},
               {"ehead_reference_location", "C5"},
               {"width", 10.0},
               {"weir_my", 0.65},
               {"calculation_type", "standard"}};
  weir.update(weirTags);
  json region = river.region(folder);
  region["HYDRAULICS"]["INNER_BOUNDARY"] = {weir};
  return region;
}

TEST_F(ChainProgram, AnInnerWeirHoldsThePoleniHead) {
  const ProcessResult result =
      run({{"KORVCHAIN_1D", {innerWeirRegion(folder, {{"weir_level", 1.0}})}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  EXPECT_NE(result.out.find("Inner weir: using constant weir level"), std::string::npos);
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  ASSERT_EQ(areas.size(), 20u);
  EXPECT_NEAR(areas[9] / 10.0 - 1.0, poleniHead, 0.02 * poleniHead);
  EXPECT_NEAR(discharges[9], 2.0, 0.02);
  EXPECT_LT(areas[10] / 10.0, 1.0);
}

// The critical weir corrects its headwater level after the loop over the edges: the threads
// cannot change the result.
TEST_F(ChainProgram, ACriticalInnerWeirWritesTheSameResultsWithOneAndFourThreads) {
  const json region =
      innerWeirRegion(folder, {{"weir_level", 1.0}, {"calculation_type", "critical"}});
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 1).exitCode, 0);
  const std::string one = text("river_out.dat");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  EXPECT_NEAR(discharges[9], 2.0, 0.02);
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 4).exitCode, 0);
  EXPECT_EQ(text("river_out.dat"), one);
}

// The crest held by a controller: the weir has no level of its own.
TEST_F(ChainProgram, AControlledInnerWeirFollowsTheControllersCrest) {
  const json controller = test::holdingController("river.C5", "river.C9", 1.1);
  const ProcessResult result = run({{"KORVCHAIN_1D", {innerWeirRegion(folder, json::object())}},
                                    {"CONTROLLER", {controller}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  EXPECT_NE(result.out.find("Inner weir: controller activated."), std::string::npos) << result.out;
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  EXPECT_NEAR(areas[9] / 10.0 - 1.1, poleniHead, 0.02 * poleniHead);
}

// 5 m3/s through a 2 km channel of slope 1 per mille (10 m wide, k = 30) into a level held
// 1.5 m above the last bed: an M1 curve, from the backwater start to the steady state.
TEST_F(ChainProgram, TheBackwaterBelowALevelHydrographFollowsTheStandardStep) {
  RiverSpec river;
  river.cells = 100;
  river.dx = 20.0;
  river.width = 10.0;
  river.friction = 30.0;
  river.runTime = 8000.0;
  river.solver = "roe";
  river.bed = [](double x) { return 2.0 - 0.001 * x; };
  const double outlet = river.bed(river.x(river.cells - 1)) + 1.5;
  std::ofstream(folder + "/inflow.txt") << "0 5\n100000 5\n";
  std::ofstream(folder + "/level.txt") << "0 " << outlet << "\n100000 " << outlet << "\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "down"}, {"type", "zhydrograph"}, {"string", "downstream"},
                      {"file", folder + "/level.txt"}};
  river.initial = {{"type", "backwater"}, {"WSE_out", outlet}, {"q_out", 5.0}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  const std::vector<double> expected = test::standardStepDepths(river, 5.0, 1.5);
  const auto start = firstElementBlock("wse_[m_asl]");
  const auto steady = lastElementBlock("wse_[m_asl]");
  ASSERT_EQ(start.size(), expected.size());
  ASSERT_EQ(steady.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const double bed = river.bed(river.x(static_cast<int>(i)));
    EXPECT_NEAR(start[i] - bed, expected[i], 0.02 * expected[i]) << i;
    EXPECT_NEAR(steady[i] - bed, expected[i], 0.02 * expected[i]) << i;
  }
  // An M1 curve: from the outlet's depth down to the normal depth upstream.
  EXPECT_NEAR(expected.front(), test::normalDepth(5.0, 10.0, 0.001, 30.0), 0.005);
}

}  // namespace
}  // namespace KorvChain
