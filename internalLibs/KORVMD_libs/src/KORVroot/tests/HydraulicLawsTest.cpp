// Weir discharge, flow-resistance laws and bed-form factors at their branches.
#include "FailureReport.h"
#include "FormulaTestSupport.h"
#include "KORVroot/BedFormsReductionFactor.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/WeirCalc.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Korvella;
using Korvella::test::anyWrap;
using Korvella::test::CrossSectionStub;
using Korvella::test::PlaneElementStub;
using Korvella::test::quartzParameters;

// TEST_F takes the suite name from its fixture class, so this empty subclass gives SettingsGuard
// the suite name Laws.
class Laws : public Korvella::test::SettingsGuard {};

// The free discharge takes the head 12 - 11 = 1 and the difference 12 - 10 = 2. With the fixed
// coefficient 0.6 the free value is 2/3 * 0.6 * sqrt(2 * 9.81) * 1^1.5 = 1.7718. A lower level of
// 11.5 puts half of the head above the crest, (11.5 - 11) / (12 - 11) = 0.5, where the expected
// reduction is 0.8.
TEST(Weir, FreeAndSubmergedDischarge) {
  const WeirCalc fixed(0.6);
  EXPECT_DOUBLE_EQ(fixed.getDischarge(11.0, 12.0, 10.0), fixed.getFreeDischarge(1.0, 2.0));
  EXPECT_EQ(fixed.getSubmergenceFactor(11.0, 12.0, 11.05, 0.05), 1.0);  // at crest + tolerance
  EXPECT_NEAR(fixed.getSubmergedDischarge(11.0, 12.0, 11.5, 10.0, 0.0), 0.8 * 1.7718, 1e-4);
  // A negative coefficient selects the automatic one, which depends on the argument of
  // coefficientFor. The values 19.999 and 20.0 pin the jump from 1.135 to 1.0 and show that 20
  // itself belongs to the upper branch.
  const WeirCalc automatic(-1.0);
  EXPECT_NE(automatic.coefficientFor(0.0), -1.0);  // never the negative value itself
  EXPECT_DOUBLE_EQ(automatic.coefficientFor(0.0), 0.611);
  EXPECT_DOUBLE_EQ(automatic.coefficientFor(19.999), 1.135);
  EXPECT_DOUBLE_EQ(automatic.coefficientFor(20.0), 1.0);
}

TEST_F(Laws, WeirReportsLevelsThatCannotBe) {
  const WeirCalc weir(0.6);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { weir.getSubmergenceFactor(11.0, 10.5, 11.5, 0.0); },
      anyWrap("wse_high is below weir level although this was checked before!")));
  // One millimetre below the crest is refused as well, so the check grants no slack for small
  // differences.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { weir.getSubmergenceFactor(11.0, 11.0 - 1e-3, 11.5, 0.0); },
                               "wse_high is below weir level"));
}

TEST(Resistance, ChezyFactorsAtTheirBranches) {
  const double one = 1.0, sqrtG = std::sqrt(9.81);
  const Strickler strickler(1, 21.1);
  const Manning manning(0, 21.1);
  for (double h : {0.0, -1.0}) EXPECT_EQ(strickler.getChezyFactor(30.0, h, one, sqrtG), 0.0);
  EXPECT_EQ(manning.getChezyFactor(0.03, 0.0, one, sqrtG), 0.0);
  // A zero diameter cannot go through 21.1 / d^(1/6). Each law answers with its own smooth limit:
  // a high coefficient for Strickler, zero for Manning, whose coefficient works the other way
  // round.
  EXPECT_EQ(strickler.getGrainRoughness(0.0), 1000.0);
  EXPECT_EQ(manning.getGrainRoughness(0.0), 0.0);
  EXPECT_NEAR(strickler.getGrainRoughness(0.05), 21.1 / std::pow(0.05, 1.0 / 6.0), 1e-12);
  EXPECT_FALSE(strickler.isFrictionless(1e6));
  // nextafter gives the first double above 1e6, which proves that the limit itself still counts as
  // friction.
  EXPECT_TRUE(strickler.isFrictionless(std::nextafter(1e6, 2e6)));
  EXPECT_TRUE(manning.isFrictionless(0.0));
  EXPECT_EQ(strickler.getDefaultValue(), 1000.0);
  EXPECT_EQ(strickler.getGrainSizeFriction(), 1);

  const double ks = 0.1;
  const HeightStrick heightStrick(0, 25.0, 3.0);
  EXPECT_NEAR(heightStrick.getChezyFactor(ks, 0.01, one, sqrtG), 25.0 / sqrtG, 1e-12);
  const HeightBezzola bezzola(0, 3.0);
  // With ks = 0.1 the three depths reach three branches by h/ks. Ratio 2 gives 1.25 sqrt(2)
  // ln(10.9 * 2), ratio 0.5 gives the constant 1.5, and ratio 10 gives 2.5 sqrt(1 - 1/10) ln(10.9
  // * 10).
  EXPECT_NEAR(bezzola.getChezyFactor(ks, 0.2, one, sqrtG), 1.25 * std::sqrt(2.0) * std::log(21.8), 1e-12);
  EXPECT_EQ(bezzola.getChezyFactor(ks, 0.05, one, sqrtG), 1.5);
  EXPECT_NEAR(bezzola.getChezyFactor(ks, 1.0, one, sqrtG), 2.5 * std::sqrt(0.9) * std::log(109.0), 1e-12);
  const HeightChezy chezy(0, 3.0);
  EXPECT_NEAR(chezy.getChezyFactor(ks, ks, one, sqrtG), 5.75 * std::log10(12.0), 1e-12);
  const HeightDarcy darcy(0, 3.0);
  // The depth is three times ks, so the logarithm's argument is 12 * 3 = 36; the friction value f
  // = 0.24 / log10(36) then enters as sqrt(8 / f).
  EXPECT_NEAR(darcy.getChezyFactor(ks, 3 * ks, one, sqrtG), std::sqrt(8.0 / (0.24 / std::log10(36.0))), 1e-12);
  const HeightLog log(0, 3.0);
  // At h = ks the logarithm of the ratio is zero and just the constant 6 remains, hence the exact
  // comparison.
  EXPECT_EQ(log.getChezyFactor(ks, ks, one, sqrtG), 6.0);
  EXPECT_NEAR(log.getGrainRoughness(0.05), 0.15, 1e-15);
  const NoFriction none;
  EXPECT_EQ(none.getChezyFactor(ks, 1.0, one, sqrtG), 1e6);
  EXPECT_EQ(none.getGrainRoughness(0.05), 0.0);
}

// beta of a rectangular section of one depth is 1; strips of different depth give beta > 1.
TEST(Resistance, MomentumCorrectionSums) {
  // Each call adds one strip to both running sums, and beta is the total area times squares /
  // linear^2. Four strips of depth 2 and width 2.5 make the area 20; the two strips below, 1 * 10
  // and 3 * 10, make 40.
  const Strickler strickler(0, 21.1);
  double squares = 0.0, linear = 0.0;
  for (int i = 0; i < 4; ++i) strickler.addBetaFactorTerms(30.0, 2.0, 2.5, squares, linear);
  EXPECT_NEAR(20.0 * squares / (linear * linear), 1.0, 1e-9);  // literal exponents
  const HeightChezy chezy(0, 3.0);
  // The sums must restart at zero, otherwise the strips of the Strickler section would count in
  // this one too.
  squares = linear = 0.0;
  chezy.addBetaFactorTerms(0.1, 1.0, 10.0, squares, linear);
  const double sumLinear = chezy.addBetaFactorTerms(0.1, 3.0, 10.0, squares, linear);
  EXPECT_EQ(sumLinear, linear);
  EXPECT_GT(40.0 * squares / (linear * linear), 1.0);
  double a = 0, b = 0;
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { HeightLog(0, 3.0).addBetaFactorTerms(0.1, 1.0, 1.0, a, b); },
      "your resistance model does not have a working beta factor implemented"));
}

TEST(BedForms, MeyerPeterMuellerRuleAndConstants) {
  const double h = 2.0;
  // Solved backwards from k = c sqrt(g) / h^(1/6), so that the flow's roughness equals the grain's
  // and the factor is exactly 1.
  const double cForKr = 40.0 * std::pow(h, 1.0 / 6.0) / std::sqrt(9.81);  // k = 40
  EXPECT_NEAR(bedFormsReductionMPM(cForKr, h, 40.0), 1.0, 1e-12);
  EXPECT_EQ(bedFormsReductionMPM(2.0 * cForKr, h, 40.0), 1.0);  // smoother than the grains
  EXPECT_TRUE(
      korv::testing::failsWith([&] { bedFormsReductionMPM(cForKr, h, 0.0); }, "kstr_grain != 0.0"));

  const auto fine = quartzParameters({20.0});
  const auto coarse = quartzParameters({60.0});
  CrossSectionStub crossSection(ThetaCritical::createConstant({0.047, 0.047}));
  const BedFormsReductionFactorMPM mpm;
  EXPECT_EQ(mpm.getFactorForCrossSection(10.0, h, crossSection), 1.0);  // no active soil part
  crossSection.soils.emplace_back(GrainMixture(fine.get(), {1.0}), 10.0);     // d90 0.02 m
  crossSection.soils.emplace_back(GrainMixture(coarse.get(), {1.0}), 30.0);   // d90 0.06 m
  crossSection.soils.emplace_back(GrainMixture(fine.get(), {1.0}), 50.0, false);
  // The grain roughness comes from the width-weighted d90 of the active soils: (10 * 0.02 + 30 *
  // 0.06) / 40 = 0.05 m. The inactive third soil must not count; with its width of 50 the mean
  // would fall to 0.033 m.
  const double kr = 21.1 / std::pow(0.05, 1.0 / 6.0);
  // Half the grain's Strickler value gives the factor 0.5^1.5 = sqrt(0.125), about 0.354.
  const double c = 0.5 * kr * std::pow(h, 1.0 / 6.0) / std::sqrt(9.81);
  EXPECT_NEAR(mpm.getFactorForCrossSection(c, h, crossSection), std::sqrt(0.125), 1e-9);
  EXPECT_TRUE(mpm.isDynamic());

  PlaneElementStub element(ThetaCritical::createConstant({0.047}));
  element.chezy = c;
  EXPECT_NEAR(mpm.getFactorForElement(element, h, 0.05), std::sqrt(0.125), 1e-9);
  const BedFormsReductionFactorSlopeDependent slope(0.7, 0.01);
  // The slope is the length of the gradient: 0.006 and 0.008 give 0.01, which is at the limit and
  // leaves the factor at 1. Half of both gives 0.005, below the limit, and the factor 0.7 applies.
  element.dzdx = 0.006;
  element.dzdy = 0.008;
  EXPECT_EQ(slope.getFactorForElement(element, h, 0.05), 1.0);
  element.dzdx = 0.003;
  element.dzdy = 0.004;
  EXPECT_EQ(slope.getFactorForElement(element, h, 0.05), 0.7);
  EXPECT_EQ(slope.getFactorForCrossSection(c, h, crossSection), 0.7);
  EXPECT_EQ(BedFormsReductionFactorConst(0.8).getFactorForElement(element, h, 0.05), 0.8);
}

}  // namespace
