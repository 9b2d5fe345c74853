// The worked values of the formula library as one table, each to 0.1 % (zeros exactly).
#include "FormulaTestSupport.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/BedFormsReductionFactor.h"
#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportHiding.h"
#include "KORVroot/TransportMPMH.h"
#include "KORVroot/TransportParker.h"
#include "KORVroot/TransportWilcockCrowe.h"
#include "KORVroot/TransportWu.h"
#include "KORVroot/WeirCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace Korvella;
using Korvella::test::CapacityFixture;
using Korvella::test::quartzParameters;
using Korvella::test::referenceCases;

// One line of the table. The label is printed when the check fails, and the expected value also
// picks the kind of tolerance: a plain 0.0 gets an absolute one, any other number a relative one.
struct Row {
  std::string what;
  // Held as a callable so that building the table computes no formula; the work happens row by row
  // in the loop at the end of the test.
  std::function<double()> computed;
  double expected;
};

// With 0 and 1 as the first two arguments, the third is the ratio s that the row labels quote.
double submergence(double s) { return WeirCalc(0.6).getSubmergenceFactor(0.0, 1.0, s, 0.0); }

// Two classes of 1 and 10 with equal shares make the result easy to check by hand. For the fine
// class the exposed part is 0.5 * 1/2 + 0.5 * 1/11 = 0.2955 and the hidden part 0.7045, so the
// factor is (0.2955 / 0.7045)^-0.6 = 1.684. The coarse class swaps the two parts and gives the
// reciprocal, 0.5937.
double wuHiding(std::size_t classIndex) {
  // Declared first so that it is destroyed last: the formula and the mixture are both built from
  // this object.
  const auto parameters = quartzParameters({1.0, 10.0});
  TransportWu wu(*parameters, -0.6);
  return wu.hidingExposureFactor(GrainMixture(parameters.get(), {0.5, 0.5}), classIndex);
}

double vanRijnSettling(double d) {
  const auto parameters = quartzParameters({0.05});
  return SVVanRijn(*parameters).getSettlingVelocity(d, 1.65, 0, *parameters);
}

// Looks the case up by its exact formula name and evaluates the first match in a fixture built for
// that call.
double referenceCapacity(const std::string& formula) {
  for (const auto& c : referenceCases())
    if (c.formula == formula) return CapacityFixture(c).evaluate();
  // An unknown name yields a negative capacity, which fails its row because every expected
  // capacity is positive.
  return -1.0;
}

TEST(WorkedValues, TableOfTheFormulaLibrary) {
  // In degrees; the slope rows copy it into their callables.
  const double phi = 30.0;
  // About 0.57735. The lateral rows put t exactly on this limit and at 1.5 times it, and expect 0
  // at both.
  const double tanPhi = std::tan(30.0 * 3.141592654 / 180.0);
  // Several rows can be followed by hand. Brooks-Corey with head -0.5 and exponent 0.5 gives
  // saturation (0.5 / 2)^0.5 = 0.5 at -2 m, and head -0.5 * 0.25^-2 = -8 at saturation 0.25.
  const std::vector<Row> rows = {
      {"Poleni q, c 0.6, P 1 m, h 1 m", [] { return WeirCalc(0.6).getFreeDischarge(1.0, 2.0); }, 1.7718},
      {"automatic coefficient r = 5", [] { return WeirCalc(-1.0).coefficientFor(5.0); }, 1.011},
      {"automatic coefficient r = 10", [] { return WeirCalc(-1.0).coefficientFor(10.0); }, 1.135},
      {"automatic coefficient r = 25", [] { return WeirCalc(-1.0).coefficientFor(25.0); }, 1.0},
      {"submergence s = 0.3", [] { return submergence(0.3); }, 0.9},
      {"submergence s = 0.5", [] { return submergence(0.5); }, 0.8},
      {"submergence s = 0.8", [] { return submergence(0.8); }, 0.6},
      {"submergence s = 0.95", [] { return submergence(0.95); }, 0.4},
      {"submergence s = 1", [] { return submergence(1.0); }, 0.0},
      {"submergence s = 1.5", [] { return submergence(1.5); }, 0.0},
      {"van Rijn critical Shields at 1 mm",
       [] {
         // A single class, hence index 0.
         return ThetaCritical::createForGrainClasses({1.0}, 1.0, 1.65, ThetaCritical::vanRijnMethod)
             ->getValue(0);
       },
       0.0332},
      {"van Rijn settling at 0.05 mm", [] { return vanRijnSettling(5e-5); }, 0.0022481},
      {"van Rijn settling at 2 mm", [] { return vanRijnSettling(0.002); }, 0.19792},
      {"capacity mpm", [] { return referenceCapacity("mpm"); }, 3.927e-4},
      {"capacity engelundhansen", [] { return referenceCapacity("engelundhansen"); }, 8.946e-5},
      {"capacity rickenmann", [] { return referenceCapacity("rickenmann"); }, 1.744e-4},
      {"capacity vanrijn", [] { return referenceCapacity("vanrijn"); }, 1.953e-5},
      {"capacity mpm_multi", [] { return referenceCapacity("mpm_multi"); }, 5.648e-4},
      {"capacity ashidamichiue", [] { return referenceCapacity("ashidamichiue"); }, 6.282e-4},
      {"capacity parker", [] { return referenceCapacity("parker"); }, 3.973e-6},
      {"capacity wilcockcrowe", [] { return referenceCapacity("wilcockcrowe"); }, 4.957e-6},
      {"Wu hiding factor, fine class", [] { return wuHiding(0); }, 1.684},
      {"Wu hiding factor, coarse class", [] { return wuHiding(1); }, 0.5937},
      {"mpmh exponent at theta_ms 0.05", [] { return hunzikerHidingExponent(0.05); }, -0.6839},
      {"mpmh rho at theta_ms 0.05", [] { return hunzikerSurfaceRatio(0.05); }, 0.5391},
      {"mpmh f at theta_ms 0.05", [] { return std::pow(hunzikerSurfaceRatio(0.05), 0.33); }, 0.8155},
      {"mpmh rho at theta_ms 0.01 (raised)", [] { return hunzikerSurfaceRatio(0.01); }, 0.3},
      {"hiding factor ratio 0.4", [] { return egiazaroffHidingFactor(0.4); }, 2.1075},
      {"hiding factor ratio 0.2", [] { return egiazaroffHidingFactor(0.2); }, 4.215},
      {"hiding factor ratio 2", [] { return egiazaroffHidingFactor(2.0); }, 0.6552},
      {"hiding factor ratio 5", [] { return egiazaroffHidingFactor(5.0); }, 0.4181},
      {"Parker G at phi_sgo 1.2953", [] { return parkerTransportFunction(0.05 / 0.0386); }, 29.50},
      {"Parker G below 1.59", [] { return parkerTransportFunction(1.59 - 1e-12); }, 172.02},
      {"Parker G at 1.59", [] { return parkerTransportFunction(1.59); }, 172.04},
      {"Wilcock-Crowe W below 1.35", [] { return wilcockCroweTransportFunction(1.35 - 1e-12); }, 0.018990},
      {"Wilcock-Crowe W at 1.35", [] { return wilcockCroweTransportFunction(1.35); }, 0.018998},
      {"Brooks-Corey head at 0.25",
       [] { return RetentionCurveBrooksCorey(-0.5, 0.5, 1.0).getPressureHead(0.25); }, -8.0},
      {"Brooks-Corey conductivity at 0.5",
       [] { return RetentionCurveBrooksCorey(-0.5, 0.5, 1.0).getRelativeConductivity(0.5); },
       std::pow(0.5, 7)},
      {"Brooks-Corey saturation at -2 m",
       [] { return RetentionCurveBrooksCorey(-0.5, 0.5, 1.0).getSaturation(-2.0); }, 0.5},
      {"longitudinal factor 0.1 rad downhill",
       [phi] { return LocalSlopeTauCorr(phi).getLongitudinalFactor(-0.1, -0.1); }, 0.82209},
      {"longitudinal factor 0.1 rad uphill",
       [phi] { return LocalSlopeTauCorr(phi).getLongitudinalFactor(0.1, 0.1); }, 1.16792},
      {"longitudinal factor on a flat bed",
       [phi] { return LocalSlopeTauCorr(phi).getLongitudinalFactor(1e-15, 0.0); }, 1.0},
      {"lateral factor t = 0", [phi] { return LocalSlopeTauCorr(phi).getLateralFactor(0.0, 0.0); }, 1.0},
      {"lateral factor t = tan phi",
       [phi, tanPhi] { return LocalSlopeTauCorr(phi).getLateralFactor(tanPhi, 0.0); }, 0.0},
      {"lateral factor t > tan phi: 0, the grains roll by themselves",
       [phi, tanPhi] { return LocalSlopeTauCorr(phi).getLateralFactor(1.5 * tanPhi, 0.0); }, 0.0},
      {"Chen factor on a flat bed", [phi] { return LocalSlopeTauCorrChen(phi).getFactor(0.0, 0.0); }, 1.0},
      {"MPM bed forms at k = kr / 2",
       [] { return bedFormsReductionMPM(0.5 * std::pow(2.0, 0.1666667) / std::sqrt(9.81), 2.0, 1.0); },
       0.35355},
  };
  // The EXPECT checks do not stop the test, so one run lists each row that deviates.
  for (const Row& row : rows) {
    const double value = row.computed();
    // A relative tolerance would shrink to nothing at zero, hence the fixed 1e-7. Elsewhere the
    // magnitude is taken because some expected values are negative: -8.0 allows a deviation of
    // 0.008.
    if (row.expected == 0.0)
      EXPECT_NEAR(value, 0.0, 1e-7) << row.what;
    else
      EXPECT_NEAR(value, row.expected, 1e-3 * std::fabs(row.expected)) << row.what;
  }
}

}  // namespace
