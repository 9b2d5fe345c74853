// Grain mixtures: characteristic diameters, means, spread, sand fraction and class bounds;
// critical Shields values of the two curves and of user values.
#include "FailureReport.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/ThetaCritical.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Korvella::GrainClass;
using Korvella::GrainMixture;
using Korvella::ThetaCritical;

// Supplies grain classes to the mixtures under test. The diameters come in millimetres and are
// stored in metres, so results are compared with values divided by 1000.
class ClassList : public Korvella::ISedParameters {
public:
  explicit ClassList(const std::vector<double>& diametersMm) {
    for (double d : diametersMm) classes_.emplace_back(d / 1000.0);
    // A bound depends on the neighbouring diameters, so this has to wait until the list is
    // complete. An empty list passes through here as well.
    GrainClass::computeClassBounds(classes_);
  }
  std::size_t getNumGrainClasses() const override { return classes_.size(); }
  double getGrainDiameter(std::size_t i) const override { return classes_[i].getDiameter(); }
  const std::vector<GrainClass>& getGrainClasses() const override { return classes_; }

private:
  std::vector<GrainClass> classes_;
};

TEST(GrainMixture, CharacteristicDiametersOfTwoClasses) {
  const ClassList classes({1.0, 10.0});
  const GrainMixture mixture(&classes, {0.5, 0.5});
  struct Case {
    double p;
    double expectedMm;
  };
  // The cumulative fractions are 0.5 at 1 mm and 1.0 at 10 mm, with linear interpolation between
  // them: 0.9 gives 1 + 0.4/0.5 * 9 = 8.2 mm. Below the first cumulative value, as for 0.2, the
  // finest diameter is returned without extrapolation.
  const Case cases[] = {{0.5, 1.0}, {0.9, 8.2}, {0.2, 1.0}, {1.0, 10.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(mixture.getCharacteristicDiameter(c.p), c.expectedMm / 1000.0, 1e-15) << c.p;
  EXPECT_NEAR(mixture.getMeanDiameter(), 0.0055, 1e-15);
  EXPECT_NEAR(mixture.getGeometricMeanDiameter(), std::sqrt(10.0) / 1000.0, 1e-12);
  // The spread is in powers of two: both classes lie log2(sqrt(10)), about 1.66, from the
  // geometric mean, and that is also the deviation.
  EXPECT_NEAR(mixture.calcStdDevMixture(mixture.getGeometricMeanDiameter()), std::log2(10.0) / 2.0,
              1e-9);
}

TEST(GrainMixture, ZeroFractionsAndSingleClass) {
  const ClassList two({1.0, 10.0});
  const GrainMixture empty(&two, {0.0, 0.0});
  // With no material there is no characteristic diameter: the "OrNone" form says so with -1, while
  // the plain form falls back to the coarsest class, 10 mm.
  EXPECT_EQ(empty.getCharacteristicDiameterOrNone(0.5), -1.0);
  EXPECT_DOUBLE_EQ(empty.getCharacteristicDiameter(0.5), 0.01);

  const ClassList one({4.0});
  // The fraction of 0.3 does not add up to 1, yet the mean is 4 mm and not 0.3 * 4 = 1.2 mm. A
  // single class also has no spread, even about a diameter that is not its own.
  const GrainMixture single(&one, {0.3});
  EXPECT_DOUBLE_EQ(single.getCharacteristicDiameter(0.9), 0.004);
  EXPECT_DOUBLE_EQ(single.getMeanDiameter(), 0.004);
  EXPECT_DOUBLE_EQ(single.getGeometricMeanDiameter(), 0.004);
  EXPECT_EQ(single.calcStdDevMixture(0.001), 0.0);
}

TEST(GrainMixture, SandFractionCountsClassesUpToTwoMillimetres) {
  const ClassList classes({0.5, 2.0, 8.0});
  // The limit is inclusive: 0.5 mm and 2 mm count, 0.3 + 0.2 = 0.5. Without parameters the result
  // is 0, whereas getMeanDiameter() fails in that case.
  EXPECT_NEAR(GrainMixture(&classes, {0.3, 0.2, 0.5}).getSandFraction(), 0.5, 1e-15);
  EXPECT_EQ(GrainMixture(nullptr, {1.0}).getSandFraction(), 0.0);
}

TEST(GrainMixture, ClassBoundsHalfwayToTheNeighbours) {
  const ClassList classes({1.0, 2.0, 4.0});
  // The outer bounds have no neighbour and mirror the inner ones: 1 - 0.5 = 0.5 mm below and 4 + 1
  // = 5 mm above.
  const double expected[][2] = {{0.5, 1.5}, {1.5, 3.0}, {3.0, 5.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(classes.getGrainClasses()[i].getLowerBound(), expected[i][0] / 1000.0, 1e-15);
    EXPECT_NEAR(classes.getGrainClasses()[i].getUpperBound(), expected[i][1] / 1000.0, 1e-15);
  }
  const ClassList one({1.0});
  // A single class has no neighbour to measure from, so its range is left practically unbounded
  // and takes in any grain size.
  EXPECT_EQ(one.getGrainClasses()[0].getLowerBound(), -1e20);
  EXPECT_EQ(one.getGrainClasses()[0].getUpperBound(), 1e20);
}

TEST(GrainMixtureDeath, MissingParametersClassesOrFractionsAreFatal) {
  const ClassList none({});
  const ClassList one({1.0});
  // The expected texts are patterns, hence the escaped parentheses further down. The three cases
  // lack, in turn, the parameters, the classes and the fractions.
  EXPECT_TRUE(korv::testing::failsWith([&] { GrainMixture(nullptr, {1.0}).getMeanDiameter(); },
                                       "GrainMixture has no SedimentParameters object assigned!"));
  EXPECT_TRUE(korv::testing::failsWith([&] { GrainMixture(&none, {1.0}).getMeanDiameter(); },
                                       "getNumGrainClasses\\(\\) > 0"));
  EXPECT_TRUE(korv::testing::failsWith([&] { GrainMixture(&one).getMeanDiameter(); },
                                       "this->size\\(\\) > 0"));
  const ClassList two({1.0, 2.0});
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        // A negative fraction drives the weighted sum below zero. The pattern stops after the
        // minus sign, so the number itself is not pinned.
        GrainMixture(&two, {-1.0, 0.0}).calcStdDevMixture(0.004);
      },
      "failure in calcStdDevMixture. stdDev < 0. stdDev = -"));
}

TEST(ThetaCritical, VanRijnCurveAtItsBreaks) {
  // Each break belongs to the branch below it, and the curve jumps there: from 0.06 to about
  // 0.0577 at 4, and from about 0.0556 to 0.055 at 150.
  EXPECT_DOUBLE_EQ(Korvella::thetaCriticalVanRijn(4.0), 0.06);
  EXPECT_NEAR(Korvella::thetaCriticalVanRijn(4.0 + 1e-9), 0.14 * std::pow(4.0, -0.64), 1e-9);
  EXPECT_NEAR(Korvella::thetaCriticalVanRijn(150.0), 0.013 * std::pow(150.0, 0.29), 1e-12);
  EXPECT_EQ(Korvella::thetaCriticalVanRijn(150.0 + 1e-9), 0.055);
}

TEST(ThetaCritical, ObjectsFromCurvesAndUserValues) {
  Korvella::test::consoleOf([] {
    const auto constant = ThetaCritical::createConstant({0.03, 0.05});
    EXPECT_TRUE(constant->isConstant());
    EXPECT_EQ(constant->getMethod(), "constant");
    EXPECT_EQ(constant->getValue(1), 0.05);
    // User values are reached by class index only; a lookup by diameter gives 0.047 whatever they
    // are.
    EXPECT_EQ(constant->getThetaCritical(0.001), 0.047);
    EXPECT_EQ(constant->getThetaCritical(0.1), 0.047);
  });
  const auto vanRijn =
      ThetaCritical::createForGrainClasses({1.0}, 2.0, 1.65, ThetaCritical::vanRijnMethod);
  // For 1 mm the dimensionless diameter is 0.001 * cbrt(1.65 * 9.81 / 1e-12), about 25.3, and
  // 0.013 * 25.3^0.29 is about 0.0332. The second argument, 2.0, multiplies that value.
  EXPECT_NEAR(vanRijn->getValue(0), 2.0 * 0.0332, 2.0 * 0.0332 * 1e-3);
  EXPECT_DOUBLE_EQ(vanRijn->getThetaCritical(0.001), vanRijn->getValue(0));
  const auto yalin = ThetaCritical::createForGrainClasses({1.0}, 1.0, 1.65, "theta_critical_yalin");
  EXPECT_TRUE(yalin->usesYalin());
  EXPECT_DOUBLE_EQ(yalin->getValue(0), Korvella::thetaCriticalYalin(0.001 * std::cbrt(1.65 * 9.81 / 1e-12)));
  // Method names are case-sensitive. An unknown one is no error: no curve is chosen, the values
  // stay empty and the lookup returns 0.047.
  const auto wrongCase = ThetaCritical::createForGrainClasses({1.0}, 1.0, 1.65, "Theta_Critical_VanRijn");
  EXPECT_FALSE(wrongCase->usesVanRijn());
  EXPECT_TRUE(wrongCase->getValues().empty());
  EXPECT_EQ(wrongCase->getThetaCritical(0.001), 0.047);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { ThetaCritical::createForGrainClasses({}, 1.0, 1.65, "theta_critical_vanrijn"); },
      "vec.size\\(\\) > 0"));
}

}  // namespace
