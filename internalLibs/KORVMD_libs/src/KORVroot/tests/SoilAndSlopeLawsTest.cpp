// Local-slope factors of the critical Shields value and the soil-water retention curves.
#include "FailureReport.h"
#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/RetentionCurve.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Korvella;
using Korvella::test::anyWrap;
using Korvella::test::consoleOf;

// Checks the slope corrections and retention curves at the points where their formulas change
// branch or lose their meaning: slopes beyond the angle of repose, saturation exactly 1, the first
// forbidden parameter values and NaN. A slope that is too steep gives a warning and a usable
// factor, while NaN stops with an error. Slopes are passed as angles in radians to the correction
// classes, but angles of repose in degrees.
class SoilLaws : public Korvella::test::SettingsGuard {};

TEST_F(SoilLaws, LongitudinalFactorBeyondTheAngleOfReposeIsAWarningAndZero) {
  const LocalSlopeTauCorr correction(30.0);
  // Starts at a value the function does not return, so the 0 checked below must come from the
  // call. Both slopes exceed 30 degrees (0.524 rad), which makes sin(phi + slope) negative.
  double k = -1.0;
  const auto console = consoleOf([&] { k = correction.getLongitudinalFactor(-1.0, -0.8); });
  EXPECT_EQ(k, 0.0);
  EXPECT_NE(console.err.find("WARNING -> LocalSlope correction failed. k_horizontal = "), std::string::npos);
  EXPECT_EQ(correction.getLongitudinalFactor(-0.1, -0.1, 30.0), correction.getLongitudinalFactor(-0.1, -0.1));
  // The optional third argument replaces the constructor's angle of repose. The factor is
  // sin(slope + phi) / sin(phi), here about 1.095. The rounded pi matters: the full-precision
  // value would shift the result by about 2e-11, more than the tolerance.
  EXPECT_NEAR(correction.getLongitudinalFactor(0.1, 0.1, 45.0),
              std::sin(0.1 + 3.141592654 / 4) / std::sin(3.141592654 / 4), 1e-12);
  EXPECT_EQ(correction.getLateralFactor(0.3, 0.0, 0.0), 1.0);  // angle of repose 0: neutral
  // Comparisons with NaN are false, so a test for a negative factor does not catch it and it needs
  // a check of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(korv::testing::failsWith([&] { correction.getLongitudinalFactor(nan, 0.0); },
                                       "horizontal slope correction failed. slope = nan"));
  EXPECT_TRUE(korv::testing::failsWith([&] { correction.getLateralFactor(nan, 0.0); },
                                       "lateral slope correction failed. slope = nan"));
  EXPECT_TRUE(korv::testing::failsWith([&] { LocalSlopeTauCorrChen(30.0).getFactor(0.0, nan); },
                                       "slope_lateral = nan"));
}

TEST(SlopeLimits, ClampToTheReposeSlope) {
  EXPECT_EQ(limitSlopeToRepose(0.8, 0.5), 0.5);
  EXPECT_EQ(limitSlopeToRepose(-0.8, 0.5), -0.5);
  EXPECT_EQ(limitSlopeToRepose(0.1, 0.5), 0.1);
  EXPECT_TRUE(
      korv::testing::failsWith([&] { limitSlopeToRepose(0.1, -0.5); }, "repose_slope >= 0.0"));
  const double tanPhi = std::tan(30.0 * 3.141592654 / 180.0);
  const double alpha = 0.1;
  // This is cos^2(alpha), so s * s - (1 - a) cancels and the expression reduces to sin(alpha) /
  // tan(phi) + cos(alpha), about 1.168: without a lateral slope Chen's factor equals the
  // longitudinal one.
  const double a = 1.0 / (1.0 + std::tan(alpha) * std::tan(alpha));
  const double s = std::sin(alpha);
  EXPECT_NEAR(LocalSlopeTauCorrChen(30.0).getFactor(alpha, 0.0),
              (s + std::sqrt(s * s - (1.0 - a) + tanPhi * tanPhi * a)) / tanPhi, 1e-9);
}

TEST(Retention, SaturatedBranchAtThetaOneAndAtTheAirEntryHead) {
  const RetentionCurveBrooksCorey brooksCorey(-0.5, 0.5, 1.0);
  const RetentionCurveVanGenuchten vanGenuchten(-0.001, 2.0, 2.0);
  // The casts give the braced list one element type; pointers to two different classes could not
  // be deduced.
  for (const RetentionCurve* curve : {static_cast<const RetentionCurve*>(&brooksCorey),
                                      static_cast<const RetentionCurve*>(&vanGenuchten)}) {
    EXPECT_NEAR(curve->getPressureHead(1.0), curve->getAirEntryHead(), 1e-15);
    EXPECT_EQ(curve->getPressureHeadDerivative(1.0), curve->getSaturatedSlope());
    EXPECT_EQ(curve->getRelativeConductivity(1.0), 1.0);
    EXPECT_DOUBLE_EQ(curve->getSaturation(curve->getAirEntryHead()), 1.0);
    // The slope at saturation continues the derivative below it.
    EXPECT_NEAR(curve->getPressureHeadDerivative(1.0 - 1e-12), curve->getSaturatedSlope(),
                1e-6 * std::fabs(curve->getSaturatedSlope()));
    const auto& table = curve->getSuctionTable();
    // Stops here on a wrong size, because a fixed index is read further down.
    ASSERT_EQ(table.size(), 101u);
    EXPECT_EQ(table.front(), 0.0);
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 1.0);
  }
  EXPECT_NEAR(brooksCorey.getSuctionTable()[37], 0.37, 1e-9);  // linear for Brooks-Corey
  // The head is -0.5 * theta^(-1 / 0.5), whose derivative at theta = 1 is -0.5 * -2 = 1.
  EXPECT_DOUBLE_EQ(brooksCorey.getSaturatedSlope(), 1.0);
  // The plain van Genuchten saturation at this air-entry head is about 0.999998, so the exact 1
  // found above requires a curve rescaled to its air-entry head.
  EXPECT_LT(std::pow(1 + std::pow(2.0 * 0.001, 2.0), -0.5), 1.0);
}

TEST_F(SoilLaws, VanGenuchtenValuesAndRetentionTypesAreChecked) {
  // Each of the three calls uses the first excluded value: hs = 0, n = 1 and alpha = 0.
  EXPECT_TRUE(korv::testing::failsWith([&] { RetentionCurveVanGenuchten(0.0, 2.0, 2.0); },
                                       anyWrap("hs must be smaller than 0.0, hs = 0!")));
  EXPECT_TRUE(korv::testing::failsWith([&] { RetentionCurveVanGenuchten(-0.1, 2.0, 1.0); },
                                       "n must be larger than 1.0!"));
  EXPECT_TRUE(korv::testing::failsWith([&] { RetentionCurveVanGenuchten(-0.1, 0.0, 2.0); },
                                       "alpha must be positive!"));
  RetentionModelValues values;
  values.type = "van_genuchten";
  values.alpha = 2.0;
  values.n = 2.0;
  EXPECT_NE(dynamic_cast<RetentionCurveVanGenuchten*>(createRetentionCurve(values).get()), nullptr);
  values.type = "brooks_corey";
  values.lambda = 0.5;
  values.l = 1.0;
  EXPECT_NE(dynamic_cast<RetentionCurveBrooksCorey*>(createRetentionCurve(values).get()), nullptr);
  values.type = "gardner";
  EXPECT_TRUE(korv::testing::failsWith([&] { createRetentionCurve(values); },
                                       "unknown type of retention model = gardner"));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        RetentionCurveVanGenuchten(-0.1, 2.0, 2.0)
            .getRelativeConductivity(std::numeric_limits<double>::quiet_NaN());
      },
      "theta = nan, the simulation stops."));
}

}  // namespace
