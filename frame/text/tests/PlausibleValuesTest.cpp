// The values no model can be run with: constants at the edges of their ranges, a mesh with one
// node far out, initial depths against the relief.
#include "text/PlausibleValues.h"

#include <gtest/gtest.h>

namespace {

using korv::text::PhysicalConstant;

// The 'refused' column only asks whether a finding exists. The ends of gravity's range belong to
// it: 0.1 and 1000 pass, while 0.099 just below is refused.
TEST(PlausibleValues, ConstantsAreRefusedBeyondTheirCommonValues) {
  struct Case {
    PhysicalConstant constant;
    double value;
    bool refused;
  };
  // 9810 is 9.81 a thousand times over, the kind of slip the check has to catch, so the upper
  // bound must stay below it.
  const Case cases[] = {
      {PhysicalConstant::gravity, 9.81, false},     {PhysicalConstant::gravity, 0.1, false},
      {PhysicalConstant::gravity, 1000.0, false},   {PhysicalConstant::gravity, 9810.0, true},
      {PhysicalConstant::gravity, 1e20, true},      {PhysicalConstant::gravity, 0.099, true},
      {PhysicalConstant::viscosity, 1e-6, false},
      {PhysicalConstant::viscosity, 1.0, true},     {PhysicalConstant::viscosity, 1e-11, true},
      {PhysicalConstant::density, 1000.0, false},   {PhysicalConstant::density, 1e6, true},
      {PhysicalConstant::density, 0.05, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(korv::text::implausibleConstant(c.constant, c.value, "x").has_value(), c.refused) << c.value;
  // The whole text is compared, so a change to its wording, its number format (1e20 prints as
  // 1e+20) or the range it quotes must be made here too.
  EXPECT_EQ(*korv::text::implausibleConstant(PhysicalConstant::gravity, 1e20, "gravity"),
            "gravity = 1e+20 m/s2: the gravity lies far outside the values a model can be run with (0.1 to 1000 m/s2; "
            "water on Earth: 9.81 m/s2): what a model computes with it follows nothing physical. Is the value a "
            "typing error?");
}

// Within the range a model runs with, a value outside the common ones is warned about by both
// setups: the two bounds of each constant.
TEST(PlausibleValues, ConstantsOutsideTheirCommonValuesAreUncommon) {
  // Most rows come in pairs around a bound: gravity 1.0 is common and 0.99 is not, density 5000 is
  // common and 5001 is not.
  const struct {
    PhysicalConstant constant;
    double value;
    bool uncommon;
  } cases[] = {
      {PhysicalConstant::gravity, 9.81, false},   {PhysicalConstant::gravity, 1.0, false},
      {PhysicalConstant::gravity, 0.99, true},    {PhysicalConstant::gravity, 101.0, true},
      {PhysicalConstant::viscosity, 1e-3, false}, {PhysicalConstant::viscosity, 2e-3, true},
      {PhysicalConstant::viscosity, 5e-9, true},  {PhysicalConstant::density, 5000.0, false},
      {PhysicalConstant::density, 9.0, true},     {PhysicalConstant::density, 5001.0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(korv::text::isUncommon(c.constant, c.value), c.uncommon) << c.value;
}

// A critical Shields parameter with its decimal point one place off: 0.47 for 0.047, 0.0047.
TEST(PlausibleValues, CriticalShieldsParametersOutsideThoseOfRiverBedsAreWarned) {
  // Zero and negative values draw no warning from this check, and 0.2, the top of the range quoted
  // for steep streams, still passes.
  for (const double value : {-1.0, 0.0, 0.01, 0.03, 0.047, 0.2})
    EXPECT_FALSE(korv::text::uncommonCriticalShields(value, "theta_critical")) << value;
  // The suggested value is the given one moved by one decimal place: 0.47 / 10 = 0.047.
  EXPECT_EQ(*korv::text::uncommonCriticalShields(0.47, "theta_critical"),
            "theta_critical = 0.47: the critical Shields parameter of river beds lies about 0.03 to 0.06 (0.047 in the "
            "formula of Meyer-Peter and Mueller), on steep mountain streams up to about 0.1 to 0.2; with 0.47 the bed "
            "load all but stops. Is 0.047 meant, the decimal point one place off?");
  // Below the range the consequence turns round, since a lower threshold lets more bed move, but
  // the question stays the same: 0.0047 * 10 = 0.047.
  EXPECT_NE(korv::text::uncommonCriticalShields(0.0047, "theta_critical")->find("the bed load is many times larger. "
                                                                               "Is 0.047 meant"),
            std::string::npos);
}

// A sediment density in t/m3 or in g/m3, a bed-load coefficient written in per mille or as a factor.
TEST(PlausibleValues, SedimentDensitiesAndBedloadCoefficientsOutsideWhatRiversHaveAreRefused) {
  // The lower bound is the density of water passed as the second argument, here 1000: a sediment
  // exactly as dense passes, 999 is refused. At the upper end 19300 still passes.
  const struct {
    double density;
    bool refused;
  } densities[] = {{2650.0, false}, {1000.0, false}, {19300.0, false}, {2.65, true}, {999.0, true}, {2.65e6, true}};
  for (const auto& c : densities)
    EXPECT_EQ(korv::text::implausibleSedimentDensity(c.density, 1000.0, "density").has_value(), c.refused)
        << c.density;
  EXPECT_EQ(*korv::text::implausibleSedimentDensity(2.65, 1000.0, "density"),
            "The 'density' of the sediment is 2.65 kg/m3, below the density of water (1000 kg/m3). Please give it in "
            "kg/m3 (2650 for quartz, not 2.65).");
  // rfind with position 0 can match only at the start of the text, so a result of 0 means "begins
  // with". The rest of the message is left open.
  EXPECT_EQ(korv::text::implausibleSedimentDensity(2.65e6, 1000.0, "sediment_density")->rfind(
                "The 'sediment_density' of the sediment is 2.65e+06 kg/m3, above the heaviest minerals", 0),
            0u);
  // The flag tells whether the value is the formula's coefficient itself (true) or a factor
  // applied to it (false). These four values pass in both readings.
  for (const double value : {1.0, 8.0, 12.0, 100.0}) {
    EXPECT_FALSE(korv::text::implausibleBedloadCoefficient(value, true, "coefficient")) << value;
    EXPECT_FALSE(korv::text::implausibleBedloadCoefficient(value, false, "factor")) << value;
  }
  // 8000 is the published 8 written in per mille: 8 * 1000.
  EXPECT_EQ(korv::text::implausibleBedloadCoefficient(8000.0, true, "coefficient")->rfind(
                "coefficient = 8000: the coefficient of the Meyer-Peter and Mueller formula is 8 as published", 0),
            0u);
  // Read as a factor, the same 8000 gets a different question, namely whether the coefficient was
  // entered in the factor's place.
  EXPECT_NE(korv::text::implausibleBedloadCoefficient(8000.0, false, "bedload_factor")
                ->find("or the formula's coefficient (8) written as its factor?"),
            std::string::npos);
}

// A 600 m x 150 m mesh of 10 m squares (cells of 100 m2): sound, until one node lies at x = 9e9.
TEST(PlausibleValues, AMeshNodeFarBeyondTheCellsIsNamed) {
  // 61 columns of 16 nodes give 976 nodes, numbered from 1 in the order they are added, so the
  // last one is node 976 at (600, 150).
  std::vector<korv::text::PlanNode> nodes;
  for (int i = 0; i <= 60; ++i)
    for (int j = 0; j <= 15; ++j) nodes.push_back({static_cast<std::int32_t>(nodes.size() + 1), 10.0 * i, 10.0 * j});
  // 60 * 15 squares make 900 cells. The typical cell length in the message follows from their
  // area: the square root of 100 m2 is 10 m.
  const std::vector<double> areas(900, 100.0);
  EXPECT_EQ(korv::text::meshBeyondItsCells(nodes, areas), std::nullopt);
  // Only x of node 976 moves and y stays 150, which is why the message below places it at (9e+09,
  // 150).
  nodes.back().x = 9e9;
  const auto fault = korv::text::meshBeyondItsCells(nodes, areas);
  ASSERT_TRUE(fault.has_value());
  // The ratio is the span over the typical cell: 9e9 / 10 = 9e8.
  EXPECT_EQ(fault->rfind("The mesh spans 9e+09 m, 9e+08 times its typical cell of 10 m", 0), 0u) << *fault;
  EXPECT_NE(fault->find("Its node 976 at (9e+09, 150) lies "), std::string::npos) << *fault;
  // Without cell areas there is no typical length to measure against, so nothing is reported
  // although the node still lies far out.
  EXPECT_EQ(korv::text::meshBeyondItsCells(nodes, {}), std::nullopt);
}

// A reservoir or a deep lake may lie far above its bed: warned; no water is deeper than 11 km.
TEST(PlausibleValues, InitialDepthsAboveTheReliefAreWarnedAndBeyondAnyWaterRefused) {
  // 'refused' is compared only where a finding exists. A finding that is not refused is a warning.
  struct Case {
    double depth;
    bool found, refused;
  };
  // The bed passed below runs from 99.5 m to 100.25 m, a relief of 0.75 m, so the warning starts
  // above 0.75 + 100 = 100.75 m. Both limits are still inside: 100.75 gives no finding, and 11000
  // is warned about but not refused.
  const Case cases[] = {{0.84, false, false}, {100.75, false, false} /* relief + 100 m */,
                        {100.8, true, false}, {150.0, true, false},
                        {11000.0, true, false}, {11000.5, true, true}, {1e20, true, true}};
  for (const Case& c : cases) {
    const auto finding = korv::text::judgeInitialDepth(c.depth, 99.5, 100.25);
    ASSERT_EQ(finding.has_value(), c.found) << c.depth;
    if (finding) {
      EXPECT_EQ(finding->refused, c.refused) << c.depth;
    }
  }
  // 150 m is above 100.75 m but below 11000 m, so this is the text of the warning, which quotes
  // the bed's range.
  EXPECT_EQ(korv::text::judgeInitialDepth(150, 99.5, 100.25)->text.rfind(
                "the initial depth 150 m lies more than 100 m above the relief of the mesh (its bed from 99.5 m to "
                "100.25 m): the whole mesh starts under a lake that deep",
                0),
            0u);
  // 1e20 m passes both limits. The refusal takes precedence, and its text leaves the relief out.
  EXPECT_EQ(korv::text::judgeInitialDepth(1e20, 99.5, 100.25)->text,
            "the initial depth 1e+20 m lies deeper than any water on Earth (11000 m): no run could step through it. Is "
            "the value a typing error?");
}

}  // namespace
