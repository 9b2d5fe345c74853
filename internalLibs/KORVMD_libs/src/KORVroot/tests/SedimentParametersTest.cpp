// Sediment parameters, bed-load control volumes and the suspended-load formulas with their
// set-up from keywords.
#include "FailureReport.h"
#include "FormulaTestSupport.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/SuspendedLoad.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Korvella;
using Korvella::test::anyWrap;
using Korvella::test::consoleOf;
using Korvella::test::quartzParameters;

// Pins down how SedParameters turns millimetre input into metres and derived ratios, and how
// control volumes, settling velocities and near-bed concentrations are computed from it. The
// parameters are filled first; the factories then read them and pick an implementation by keyword.
// Control volumes carry state: update takes the new bed level before the old one, and the Borah
// thickness in deposition builds on the lower boundary left by the previous update. Most expected
// values are worked out by hand beside the call. The test that switches continueOnError runs on
// the fixture, as it does not reset the flag itself.
class SedimentSetUp : public Korvella::test::SettingsGuard {};

TEST(SedParameters, DefaultsBeforeAnyInput) {
  const SedParameters p;
  EXPECT_EQ(p.getSedimentDensity(), 2650.0);
  // The density default is already 2650, yet the relative density stays 1.0 and s - 1 stays 0
  // until setSedimentDensity is called, as the next test does with the same number.
  EXPECT_EQ(p.getRelativeDensity(), 1.0);
  EXPECT_EQ(p.getS_Minus_1(), 0.0);
  EXPECT_EQ(p.getNumGrainClasses(), 0u);
  EXPECT_EQ(p.getOneMinusPorosity(), 1.0);
  EXPECT_EQ(p.getD90D30Ratio(), -1.0);
  // Marks an exponent that was not given; the formulas replace it with their own default.
  EXPECT_EQ(p.hidingExponent, -1e32);
  EXPECT_EQ(p.bedloadExponent, 1.5);
  EXPECT_EQ(p.getHidingReference(), HidingReference::None);
  EXPECT_EQ(p.getRetentionCurve(), nullptr);
}

TEST(SedParameters, GrainClassesAndDimensionlessDiameters) {
  SedParameters p;
  p.setSedimentDensity(2650.0);
  p.setGrainClasses({1.0, 8.0, 32.0});
  p.setPorosity(0.37);
  p.setAngleOfRepose(30.0);
  // The cube root of (s - 1) g / nu^2 with nu = 1e-6 is about 25296 per metre, so the 1 mm class
  // gets a dimensionless diameter of about 25.3.
  const double factor = std::cbrt(1.65 * 9.81 / 1e-12);
  EXPECT_NEAR(factor, 25300.0, 10.0);
  EXPECT_NEAR(p.getDStarFactor(), factor, 1e-9 * factor);
  const double diameters[] = {0.001, 0.008, 0.032};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(p.getGrainDiameter(i), diameters[i]);
    EXPECT_NEAR(p.getDimensionlessDiameter(i), diameters[i] * factor, 1e-9 * factor);
  }
  EXPECT_DOUBLE_EQ(p.getOneMinusPorosity(), 0.63);
  EXPECT_NEAR(p.getTanAngleOfRepose(), 1.0 / std::sqrt(3.0), 1e-9);
  p.setD90D30(40.0, 10.0);
  EXPECT_EQ(p.getD90D30Ratio(), 4.0);
  // A negative d30 resets the ratio to the unset mark -1 instead of giving -40 / 1 or keeping the
  // earlier 4.0.
  p.setD90D30(40.0, -1.0);
  EXPECT_EQ(p.getD90D30Ratio(), -1.0);
}

TEST(SedParameters, ControlVolumeKindIgnoresCase) {
  const SedParameters p;
  for (const char* name : {"borah", "Borah", "BORAH"})
    EXPECT_EQ(p.getBedloadContrVolKind(name), ControlVolumeKind::Borah);
  EXPECT_EQ(p.getBedloadContrVolKind("d90"), ControlVolumeKind::D90);
  // A name that matches neither kind falls back to Constant without an error, so a misspelt
  // keyword is not noticed here.
  for (const char* name : {"", "d50", "constant"})
    EXPECT_EQ(p.getBedloadContrVolKind(name), ControlVolumeKind::Constant);
}

TEST_F(SedimentSetUp, HidingReferenceAndPerClassListsAreChecked) {
  SedParameters p;
  p.setGrainClasses({1.0, 2.0, 4.0});
  for (const auto& [name, reference] :
       {std::pair{"mean", HidingReference::Mean}, std::pair{"median", HidingReference::Median},
        std::pair{"geometric", HidingReference::Geometric},
        std::pair{"fraction", HidingReference::Fraction}}) {
    p.setHidingReference(name);
    EXPECT_EQ(p.getHidingReference(), reference);
  }
  // Unlike the control-volume kind, the hiding reference is case-sensitive.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p.setHidingReference("Mean"); },
      anyWrap("No reference 'theta_critical_hiding' has been defined in the FORMULA block!")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        p.setPickupFactors({1.0, 1.0});
      },
      anyWrap("The list 'pickup_factors' holds 2 values, but 3 grain classes are defined")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p.setUserSettlingVelocities({5.0}); },
      anyWrap("The list 'settling_velocities' holds 1 values, but 3 grain classes")));
  // A list longer than the number of classes is accepted; class i simply reads entry i, in the
  // unit in which it was entered.
  p.setUserSettlingVelocities({1.0, 2.0, 3.0, 4.0});
  EXPECT_EQ(p.getUserSettlingVelocity(2), 3.0);
  EXPECT_TRUE(
      korv::testing::failsWith([&] { SedParameters().getUserSettlingVelocity(0); },
                               "Grain fraction does not correspond to a settling velocity."));
}

TEST(ControlVolumes, ConstantD90AndBorahThicknesses) {
  const auto p = quartzParameters({1.0, 10.0});
  // Half the material is finer than 1 mm and all of it finer than 10 mm, so interpolating to 90 %
  // gives 1 + 0.4 / 0.5 * 9 = 8.2 mm.
  const GrainMixture mixture(p.get(), {0.5, 0.5});  // d90 = 8.2 mm
  const auto constant = createBedloadContrVol(*p, "constant", 0.3, 2.0, mixture);
  EXPECT_TRUE(constant->isConstant());
  // The lower boundary follows the new level, 5.0 - 0.3 = 4.7; the old level 5.1 has no effect on
  // it.
  constant->update(5.0, 5.1);
  EXPECT_DOUBLE_EQ(constant->getThickness(), 0.3);
  EXPECT_DOUBLE_EQ(constant->getLowerBoundary(), 4.7);

  // The thickness is the factor 2.0 times d90, 2 * 8.2 mm; the constant thickness 0.3 is ignored
  // for this kind.
  const auto mean = createBedloadContrVol(*p, "D90", 0.3, 2.0, mixture);
  EXPECT_NEAR(mean->getThickness(), 0.0164, 1e-15);
  const auto tiny = createBedloadContrVol(*p, "d90", 0.3, 0.01, mixture);
  EXPECT_DOUBLE_EQ(tiny->getThickness(), 0.001);  // at least the finest diameter

  // Before its first update a Borah volume starts from the same factor times d90 as the D90 kind.
  const auto borah = createBedloadContrVol(*p, "borah", 0.3, 2.0, mixture);
  EXPECT_NEAR(borah->getThickness(), 0.0164, 1e-15);
  borah->update(4.9, 5.0);  // erosion without registered classes: max(20 |dz|, d_last)
  EXPECT_NEAR(borah->getThickness(), 2.0, 1e-12);
  borah->update(4.899, 4.9);
  EXPECT_NEAR(borah->getThickness(), 0.02, 1e-12);
  // Both candidates are equal here: 20 * 0.0005 = 0.01 and the coarsest diameter 0.01.
  borah->update(4.8985, 4.899);
  EXPECT_NEAR(borah->getThickness(), 0.01, 1e-12);
  borah->registerGrainClass(1);
  borah->registerGrainClass(0);
  borah->update(4.898, 4.8985);  // 20 * 0.0005 + d_0 / ((1 - n) * (0.5 + 0.5))
  EXPECT_NEAR(borah->getThickness(), 0.01 + 0.001, 1e-12);
  // Relies on the update just before, which left the bed at 4.898 with thickness 0.011, hence a
  // lower boundary of 4.887; the result is 4.9 - 4.887 + 0.002 = 0.015.
  borah->update(4.9, 4.898);  // deposition: zNew - previous lower boundary + dz
  EXPECT_NEAR(borah->getThickness(), 4.9 - (4.898 - 0.011) + 0.002, 1e-12);
}

TEST(ControlVolumes, PlaneConstantThicknessFollowsTheMaterials) {
  const auto p = quartzParameters({1.0, 10.0});
  // With both materials present the smaller of the two thicknesses is taken.
  EXPECT_EQ(planeConstantThickness({1, 2}, {0.2, 0.1}, {1, 2}, *p), 0.1);
  EXPECT_EQ(planeConstantThickness({1, 2}, {0.2, 0.1}, {1}, *p), 0.2);
  // Material 3 has no entry, so the thickness comes from the grains: 0.03 m is three times the
  // coarsest diameter of 10 mm. Empty lists take the same route.
  EXPECT_DOUBLE_EQ(planeConstantThickness({1, 2}, {0.2, 0.1}, {3}, *p), 0.03);
  EXPECT_DOUBLE_EQ(planeConstantThickness({}, {}, {1}, *p), 0.03);
}

TEST(ControlVolumes, D90OfTheControlVolume) {
  const auto one = quartzParameters({10.0});
  const auto single = createBedloadContrVol(*one, "constant", 0.1, 2.0, GrainMixture(one.get(), {1.0}));
  single->updateD90();
  // With a single class there is no curve to interpolate, and three times its diameter is
  // returned, 3 * 10 mm.
  EXPECT_DOUBLE_EQ(single->getD90(), 0.03);

  auto two = quartzParameters({1.0, 10.0});
  two->fixedBedD90 = 40.0;
  const auto mixed = createBedloadContrVol(*two, "constant", 0.1, 2.0, GrainMixture(two.get(), {0.5, 0.5}));
  mixed->updateD90();
  EXPECT_NEAR(mixed->getD90(), 0.0082, 1e-15);
  const auto empty = createBedloadContrVol(*two, "constant", 0.1, 2.0, GrainMixture(two.get(), {0.0, 0.0}));
  empty->updateD90();
  EXPECT_DOUBLE_EQ(empty->getD90(), 0.04);  // no material: the fixed bed's d90
}

TEST(SuspendedLoad, SettlingVelocitiesPerClass) {
  auto p = quartzParameters({0.1, 0.5});
  p->setUserSettlingVelocities({3.0, 40.0});
  const SVWuWang wuWang(*p, 0.7);
  const double S = 0.7;
  const double m = 53.5 * std::exp(-0.65 * S), n = 5.65 * std::exp(-2.5 * S), e = 0.7 + 0.9 * S;
  EXPECT_NEAR(m, 33.943, 1e-3);
  EXPECT_NEAR(n, 0.98182, 1e-5);
  EXPECT_NEAR(e, 1.33, 1e-12);
  const double dStar = p->getDimensionlessDiameter(1);
  // Wu and Wang's formula written out with nu = 1e-6; for the 0.5 mm class D* is about 12.65 and
  // the velocity about 0.065 m/s.
  const double expected = (m * 1e-6 / (n * 0.0005)) *
                          std::pow(std::sqrt(0.25 + std::pow(4 * n * dStar * dStar * dStar / (3 * m * m), 1 / e)) - 0.5, e);
  EXPECT_NEAR(wuWang.getClassVelocities()[1], expected, 1e-15);
  const auto user = createSettlingVelocity("user_defined_settling_velocities", *p, 0.7);
  // User velocities are entered in mm/s and handed out in m/s.
  EXPECT_EQ(user->getClassVelocities(), (std::vector<double>{0.003, 0.04}));
  const auto vanRijn = createSettlingVelocity("vanrijn", *p, 0.7);
  // For d = 1e-4 m both d^3 and nu^2 are 1e-12 and cancel. The result is about 0.0078 m/s, while
  // Stokes' law would give 0.0090, so the check tells the two branches apart at their limit.
  const double middle = (10e-6 / 1e-4) * (std::sqrt(1 + 0.01 * 1.65 * 9.81 * 1e-12 / 1e-12) - 1);
  EXPECT_NEAR(vanRijn->getClassVelocities()[0], middle, 1e-15);  // 0.1 mm: the middle formula
}

TEST(SuspendedLoad, NearBedConcentrationsAndAdaptation) {
  NearBedState s;
  s.tau = 2.0;
  s.tauCrit = 2.0;
  s.d = 0.0005;
  s.dStar = 12.65;
  s.refHeight = 0.01;
  // At the critical stress the excess (tau - tauCrit) / tauCrit is 0; with tau = 3 below it
  // becomes 0.5.
  EXPECT_EQ(NBCVanRijn().getNearBedConcentration(s), 0.0);
  s.tau = 3.0;
  EXPECT_NEAR(NBCVanRijn().getNearBedConcentration(s),
              0.015 * 0.0005 * std::pow(0.5, 1.5) / (std::pow(12.65, 0.3) * 0.01), 1e-15);
  // The excess is relative to the critical stress, so a zero there must return 0 instead of
  // dividing by it.
  s.tauCrit = 0.0;
  EXPECT_EQ(NBCVanRijn().getNearBedConcentration(s), 0.0);

  s.rhoS = 2650.0;
  s.rhoW = 1000.0;
  s.stressFactor = 1.0;
  s.tau = 0.05 * 9.81 * 0.0005 * 1650.0;  // theta' = 0.05
  // The threshold is derived from the critical stress in the state; a fixed one would leave a
  // non-zero concentration here.
  s.tauCrit = s.tau;                       // theta_c of the critical stress: 0.05
  EXPECT_NEAR(NBCZyserman().getNearBedConcentration(s), 0.0, 1e-25);
  s.tau *= 3.0;  // theta' - theta_c = 0.1
  EXPECT_NEAR(NBCZyserman().getNearBedConcentration(s),
              0.331 * std::pow(0.1, 1.75) / (1.0 + 0.72 * std::pow(0.1, 1.75)), 1e-15);
  s.concentration = 0.002;
  s.constantFactor = 1.5;
  EXPECT_DOUBLE_EQ(NBCConstantFactor().getNearBedConcentration(s), 0.003);

  // The logarithm of the Rouse number vanishes at 1 and leaves the constant 3.25; at 0 it does not
  // exist, so that input is an error.
  EXPECT_DOUBLE_EQ(ACLin().getAdaptationCoefficient(1.0), 3.25);
  EXPECT_TRUE(korv::testing::failsWith([&] { ACLin().getAdaptationCoefficient(0.0); },
                                       "rouse number has a problem: 0"));
}

TEST_F(SedimentSetUp, KeywordsOfTheSuspendedLoadSetUp) {
  const auto p = quartzParameters({0.1, 0.5});
  for (const char* type : {"none", "lin", "LIN", "Lin"})
    EXPECT_NE(createAdaptationCoefficient(type), nullptr) << type;
  // This keyword is recognised but has no implementation, so it gets a message of its own,
  // different from that for an unknown word.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { createAdaptationCoefficient("MinhDuc"); },
                               anyWrap("The adaptation type 'MinhDuc' is not implemented.")));
  EXPECT_TRUE(korv::testing::failsWith([&] { createAdaptationCoefficient("exponential"); },
                                       anyWrap("The adaptation type 'exponential' is unknown.")));
  // Only "lin" is accepted in any case; "none" must be lower case.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { createAdaptationCoefficient("NONE"); }, "'NONE' is unknown"));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { createSettlingVelocity("stokes", *p, 0.7); },
      anyWrap("The settling velocity 'stokes' is unknown. Program cannot continue.")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { createSettlingVelocity("user_defined_settling_velocities", *p, 0.7); },
      anyWrap("need one value per grain class: 0 values for 2")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { createNearBedConcentration("garcia"); },
      anyWrap("The concentration type 'garcia' is unknown. Program cannot continue.")));
  for (const char* keyword : {"vanrijn", "zyserman", "constant_factor"})
    EXPECT_NE(createNearBedConcentration(keyword), nullptr);
  // Has to come last: the checks above expect the error to stop the call, whereas with this flag
  // the factory returns null, which its callers must then handle.
  getSettings().continueOnError = true;
  consoleOf([] { EXPECT_EQ(createAdaptationCoefficient("MinhDuc"), nullptr); });
}

}  // namespace
