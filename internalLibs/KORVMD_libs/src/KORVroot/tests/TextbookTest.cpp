// The formulas against textbook results: uniform-flow bed load, Stokes settling, uniform-flow
// conveyance, invertible retention curves and continuous transport and hiding functions.
#include "FormulaTestSupport.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportHiding.h"
#include "KORVroot/TransportParker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Korvella;
using Korvella::test::PlaneElementStub;
using Korvella::test::quartzParameters;

const double g = 9.81;
const double sMinusOne = 1.65;

// Uniform flow of depth h on slope S: theta = h S / ((s - 1) d); to 1e-12 relative.
TEST(Textbook, MeyerPeterMuellerOnUniformFlow) {
  const double d = 0.01;
  const auto parameters = quartzParameters({10.0});
  PlaneElementStub element(ThetaCritical::createConstant({0.047}));
  const auto mpm = TransportCapacity::create("mpm", *parameters);
  const GrainMixture mixture(parameters.get(), {1.0});
  for (double slope : {0.001, 0.005, 0.01}) {
    for (double h = 0.05; h <= 1.5; h += 0.05) {
      const double theta = h * slope / (sMinusOne * d);
      if (theta < 0.05 || theta > 1.0) continue;
      double thetaCritical = 0.0;
      const double q = mpm->getCapacityPlane(element, mixture, {15.0, 1.0, 0.0, h}, {}, 0, theta,
                                             thetaCritical);
      const double textbook = 8.0 * std::sqrt(sMinusOne * g * d * d * d) * std::pow(theta - 0.047, 1.5);
      EXPECT_NEAR(q, textbook, 1e-12 * textbook) << "h " << h << " S " << slope;
      EXPECT_EQ(thetaCritical, 0.047);
    }
  }
}

// Below 0.1 mm van Rijn is Stokes' law (to 1e-14 relative); Zhang tends to its own Stokes
// limit 1.09 (s - 1) g d^2 / (27.9 nu) for fine grains (to 1e-3) and is continuous.
TEST(Textbook, StokesSettlingOfFineGrains) {
  const auto parameters = quartzParameters({0.05});
  const SVVanRijn vanRijn(*parameters);
  const SVZhang zhang(*parameters);
  const double nu = 1e-6;
  for (double d : {1e-6, 1e-5, 5e-5, 9.99e-5}) {
    const double stokes = sMinusOne * g * d * d / (18.0 * nu);
    EXPECT_NEAR(vanRijn.getSettlingVelocity(d, sMinusOne, 0, *parameters), stokes, 1e-14 * stokes);
  }
  const double d = 1e-6;
  const double zhangStokes = 1.09 * sMinusOne * g * d * d / (27.9 * nu);
  EXPECT_NEAR(zhang.getSettlingVelocity(d, sMinusOne, 0, *parameters), zhangStokes, 1e-3 * zhangStokes);
  for (double dz = 1e-5; dz < 0.01; dz *= 1.5)
    EXPECT_NEAR(zhang.getSettlingVelocity(dz, sMinusOne, 0, *parameters),
                zhang.getSettlingVelocity(dz * (1 + 1e-9), sMinusOne, 0, *parameters),
                1e-7 * zhang.getSettlingVelocity(dz, sMinusOne, 0, *parameters));
  EXPECT_NEAR(vanRijn.getClassVelocities().at(0), sMinusOne * g * 5e-5 * 5e-5 / (18.0 * nu), 1e-15);
}

// Conveyance c sqrt(g R) A of a 10 m wide rectangular channel, 2 m deep, on slope 1e-3:
// Q = k A R^(2/3) S^(1/2) for Strickler k = 30 and Manning n = 1/30, to 1e-8 relative.
TEST(Textbook, StricklerAndManningConveyance) {
  const double area = 20.0;
  const double radius = area / 14.0;
  const double slope = 1e-3;
  const double expected = 30.0 * area * std::pow(radius, 2.0 / 3.0) * std::sqrt(slope);
  const double sqrtG = std::sqrt(g);
  const Strickler strickler(0, 21.1);
  const Manning manning(0, 21.1);
  const double one = 1.0;
  const double q1 = strickler.getChezyFactor(30.0, radius, one, sqrtG) * std::sqrt(g * radius) *
                    area * std::sqrt(slope);
  const double q2 = manning.getChezyFactor(1.0 / 30.0, radius, one, sqrtG) *
                    std::sqrt(g * radius) * area * std::sqrt(slope);
  EXPECT_NEAR(q1, expected, 1e-8 * expected);
  EXPECT_NEAR(q2, expected, 1e-8 * expected);
}

// theta -> h -> theta below and above saturation, to 1e-10.
TEST(Textbook, RetentionCurvesInvert) {
  const RetentionCurveBrooksCorey brooksCorey(-0.5, 0.5, 1.0);
  const RetentionCurveVanGenuchten vanGenuchten(-0.001, 2.0, 2.0);
  const RetentionCurveVanGenuchten loam(-0.2, 3.6, 1.56);
  for (const RetentionCurve* curve :
       {static_cast<const RetentionCurve*>(&brooksCorey), static_cast<const RetentionCurve*>(&vanGenuchten),
        static_cast<const RetentionCurve*>(&loam)})
    for (double theta : {0.05, 0.2, 0.5, 0.8, 0.95, 0.999, 1.0, 1.05, 1.2})
      EXPECT_NEAR(curve->getSaturation(curve->getPressureHead(theta)), theta, 1e-10) << theta;
}

// Parker's G at phi = 1 and the Egiazaroff factor at ratio 0.4 meet from both sides.
TEST(Textbook, TransportAndHidingFunctionsAreContinuousAtTheirBreaks) {
  EXPECT_NEAR(parkerTransportFunction(1.0 - 1e-12), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(parkerTransportFunction(1.0), 1.0);
  EXPECT_NEAR(egiazaroffHidingFactor(0.4 + 1e-12) / egiazaroffHidingFactor(0.4), 1.0, 1e-4);
  EXPECT_DOUBLE_EQ(egiazaroffHidingFactor(1.0), 1.0);
}

}  // namespace
