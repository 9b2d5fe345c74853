// The reference table of the formula library: every formula against textbook or hand-computed
// values (computed apart from the library, from the formulas as published), in double and single
// precision, on the host and on the emulated device. Each row states its tolerance: relative 1e-10
// in double precision (the values carry 16 digits) and 2e-5 in single precision unless the row
// says otherwise; a row whose single-precision tolerance is 0 is checked in double precision only.
// Quartz in water where a row needs it: (s - 1) g = 1.65 x 9.81, nu = 1e-6 m2/s; angles in radians.
#include "physics/Physics.h"

#include "parloop/parloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// One formula, or one output of a formula, per row kind.
enum class Formula : int {
  // Values start at 0 and rise by one, which lets Count stand for the number of kinds and lets a
  // row's kind travel to the device loop as a plain int. An explicit value or a gap would break
  // the comparison in EveryFormulaHasARow.
  ShieldsParameter,
  DimensionlessDiameterFactor,
  VanRijnCriticalShields,
  YalinCriticalShields,
  VanRijnLongitudinalFactor,
  VanRijnLateralFactor,
  ChenSlopeFactor,
  SmartJaeggiCriticalShields,
  EgiazaroffHidingFactor,
  HunzikerHidingExponent,
  HunzikerCriticalFactor,
  HunzikerHidingFactor,
  WuHidingProbability,
  WuHidingExposureFactor,
  WilcockCroweHidingExponent,
  WilcockCroweClassReference,
  WilcockCroweReferenceShields,
  SandFraction,
  GeometricMeanDiameter,
  EinsteinScale,
  ExcessPower,
  // A formula that returns a value together with its derivative gets two kinds, one for each
  // member. Both make the same call in evaluate and differ in the member they pick.
  ExcessPowerSlope,
  AshidaMichiue,
  EngelundHansen,
  EngelundHansenSlope,
  SmartJaeggi,
  SmartJaeggiSlope,
  WilcockCroweTransport,
  WilcockCroweTransportSlope,
  ParkerTransport,
  ParkerStrainOmega,
  ParkerStrainSigma,
  ParkerOmega,
  WuTransport,
  Rickenmann,
  VanRijnGrainChezy,
  VanRijnBedload,
  VanRijnSettlingVelocity,
  ZhangSettlingVelocity,
  WuWangSettlingVelocity,
  // Pins one constant of the shape by itself, so an error in N shows up apart from the settling
  // velocity that is computed from it.
  WuWangShapeN,
  VanRijnReferenceConcentration,
  ZysermanFredsoeConcentration,
  VanRijnSuspensionFactor,
  BagnoldSuspensionFactor,
  LinAdaptationCoefficient,
  ReferenceHeight,
  CriticalShearStress,
  ExcessShearErosionRate,
  DepositionShearStress,
  ShearStressDepositionRate,
  StricklerConveyance,
  ManningConveyance,
  KeuleganConveyance,
  // Kinds ending in Squared check the square of the same conveyance call, for rows whose reference
  // value is known as a square.
  KeuleganConveyanceSquared,
  BezzolaConveyance,
  BezzolaConveyanceSquared,
  DarcyConveyance,
  LogarithmicConveyance,
  RoughnessStricklerConveyance,
  StricklerGrainRoughness,
  ManningGrainRoughness,
  StricklerOfConveyance,
  BedFormFactor,
  PoleniDischarge,
  PoleniCoefficient,
  SubmergenceFactor,
  GateDischarge,
  FreeGateCoefficient,
  GateCoefficient,
  LogisticGrowth,
  MaraniRelativeCapacity,
  TwoStateShare,
  // The flattening is a side effect on reference arguments, so it needs a kind of its own beside
  // the returned share.
  TwoStateFlattened,
  TwoStateDownstreamPart,
  BendDeviation,
  SecondaryFlowFactor,
  OuterWaveSpeedLeft,
  OuterWaveSpeedRight,
  HllFlux,
  // Not a formula: it must stay last, since its value is the number of kinds before it. No row
  // uses it, and evaluate answers it with -1.
  Count
};

// Lets a row state c^2 where that is the reference figure. The relative error of a square is about
// twice that of its root, so such a row is slightly stricter on the conveyance itself.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real squared(Real x) {
  return x * x;
}

// The row's formula of up to six inputs x, in the precision under test.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real evaluate(Formula formula, const Real* x) {
  using F = Formula;
  // The switch has no default label, so compilers that check enum switches can warn when a new
  // kind has no case. Each case fixes what the six inputs mean for its kind; inputs that a case
  // does not read are filled with 0 in the rows.
  switch (formula) {
    // With u*^2 = 0.01, (s-1) g = 16.1865 and d = 0.001 the result is 0.01 / 0.0161865 = 0.6178.
    // For d = 0 the product falls below the threshold, the guarded inverse gives 0, and so does
    // the parameter.
    case F::ShieldsParameter: return physics::shieldsParameter(x[0], x[1], x[2]);
    case F::DimensionlessDiameterFactor: return physics::dimensionlessDiameterFactor(x[0], x[1]);
    // The ranges do not join smoothly: D* = 4 still belongs to the first one and gives 0.24 / 4 =
    // 0.06, while 4.0001 gives 0.05765. Rows on both sides of the limit therefore detect a change
    // from <= to <.
    case F::VanRijnCriticalShields: return physics::vanRijnCriticalShields(x[0]);
    case F::YalinCriticalShields: return physics::yalinCriticalShields(x[0]);
    // The slope x[0] selects the branch and the angle x[1] enters the sine, and the function does
    // not check that they agree. The rows pass slope = tan(angle): -0.10033 with -0.1 rad gives
    // sin(0.5236 - 0.1) / 0.5 = 0.82209.
    case F::VanRijnLongitudinalFactor: return physics::vanRijnLongitudinalFactor(x[0], x[1], x[2]);
    // Takes tangents, not angles. For 0.3 against 0.57735 the discriminant is 1 - 0.09 / 0.3333 =
    // 0.73, and sqrt(0.73) / sqrt(1.09) = 0.81837. Equal tangents give a discriminant of 0, which
    // the function turns into 0 before any root is taken.
    case F::VanRijnLateralFactor: return physics::vanRijnLateralFactor(x[0], x[1]);
    // Unlike the lateral factor above, the first two inputs are angles and the third is a tangent.
    // On a flat bed A = 1 and the root is tan phi itself, so the quotient is 1.
    case F::ChenSlopeFactor: return physics::chenSlopeFactor(x[0], x[1], x[2]);
    // The slope is negative downhill: -0.05 becomes beta = atan(0.05), and 0.99875 x (1 - 0.05 /
    // 0.57735) x 0.05 = 0.045613. At a slope of -tan phi the bracket cancels to rounding noise and
    // the floor of 1e-15 takes over.
    case F::SmartJaeggiCriticalShields: return physics::smartJaeggiCriticalShields(x[0], x[1], x[2]);
    // A ratio of exactly 0.4 belongs to the fine branch, 0.843 / 0.4 = 2.1075, because the
    // logarithmic branch needs a ratio above 0.4. Input and limit are rounded to the same type, so
    // this holds in single precision too.
    case F::EgiazaroffHidingFactor: return physics::egiazaroffHidingFactor(x[0]);
    case F::HunzikerHidingExponent: return physics::hunzikerHidingExponent(x[0]);
    // Goes through the limited surface ratio. For theta_m = 0.01 the raw ratio is about 1 / 13.55
    // = 0.074, which is raised to 0.3, and 0.3^0.33 = 0.6721.
    case F::HunzikerCriticalFactor: return physics::hunzikerCriticalFactor(x[0]);
    case F::HunzikerHidingFactor: return physics::hunzikerHidingFactor(x[0], x[1]);
    // Inputs are d_k, then two diameters, then two fractions. The lambdas copy the pointer, not
    // the values, so x must outlive the call. For 1 and 10 mm in halves seen from the 1 mm class:
    // 0.001 x 0.5 / 0.002 + 0.01 x 0.5 / 0.011 = 0.25 + 0.4545 = 0.7045.
    case F::WuHidingProbability: return physics::wuHidingProbability(2, x[0], [x](int j) { return x[1 + j]; }, [x](int j) { return x[3 + j]; });
    // The row feeds in the probability that the row of the previous kind produces: (0.29545 /
    // 0.70455)^-0.6 = 1.6844, a factor above 1 for the finer class.
    case F::WuHidingExposureFactor: return physics::wuHidingExposureFactor(x[0], x[1]);
    case F::WilcockCroweHidingExponent: return physics::wilcockCroweHidingExponent(x[0]);
    case F::WilcockCroweClassReference: return physics::wilcockCroweClassReference(x[0], x[1]);
    case F::WilcockCroweReferenceShields: return physics::wilcockCroweReferenceShields(x[0]);
    // Real has to be named, because neither the count nor the two callables let the compiler
    // deduce it. Inputs are three diameters followed by their fractions: 1 and 2 mm count, 4 mm
    // does not, so 0.2 + 0.3 = 0.5.
    case F::SandFraction: return physics::sandFraction<Real>(3, [x](int j) { return x[j]; }, [x](int j) { return x[3 + j]; });
    // A second diameter of 0 means a single class. The count must drop to 1 then: log10(0) is
    // minus infinity, and multiplied by a fraction of 0 it would make the sum not a number. With
    // two classes of 1 and 10 mm in halves the exponent is -1.5 - 1 = -2.5, hence 3.162 mm.
    case F::GeometricMeanDiameter: return physics::geometricMeanDiameter<Real>(x[1] > Real(0) ? 2 : 1, [x](int j) { return x[j]; }, [x](int j) { return x[2 + j]; });
    case F::EinsteinScale: return physics::einsteinScale(x[0], x[1]);
    // The rows pass theta, its critical value and the exponent: 0.053^1.5 = 0.0122015.
    case F::ExcessPower: return physics::excessPower(x[0], x[1], x[2]).value;
    // The derivative for the same inputs is 1.5 x 0.053^0.5 = 0.34533. The row with an excess of
    // 1e-13 and an exponent of 0.5 guards the threshold: the plain derivative would be about 1.6e6
    // there, yet the expected slope is 0.
    case F::ExcessPowerSlope: return physics::excessPower(x[0], x[1], x[2]).slope;
    case F::AshidaMichiue: return physics::ashidaMichiue(x[0], x[1]);
    // The second input is the square of the friction factor: 225 stands for c = 15.
    case F::EngelundHansen: return physics::engelundHansen(x[0], x[1]).value;
    // The row ties the derivative to the value of the row before it: 2.5 x 1.98874 / 0.5 =
    // 9.94369.
    case F::EngelundHansenSlope: return physics::engelundHansen(x[0], x[1]).slope;
    case F::SmartJaeggi: return physics::smartJaeggi(x[0], x[1], x[2], x[3]).value;
    // The derivative is taken with respect to the excess x[2], not the first input. The transport
    // is linear in it, so 0.66289 x 0.01 gives back the value 0.0066289.
    case F::SmartJaeggiSlope: return physics::smartJaeggi(x[0], x[1], x[2], x[3]).slope;
    case F::WilcockCroweTransport: return physics::wilcockCroweTransport(x[0]).value;
    // At a ratio of 1 the reference slope is 7.5 times the value, 7.5 x 0.002 = 0.015, as for a
    // power of 7.5.
    case F::WilcockCroweTransportSlope: return physics::wilcockCroweTransport(x[0]).slope;
    case F::ParkerTransport: return physics::parkerTransport(x[0]);
    // The strain comes from a table. The rows read it between two entries and beyond its ends,
    // where the expected result is the nearest end entry and no extrapolation.
    case F::ParkerStrainOmega: return physics::parkerStrain(x[0]).omega;
    case F::ParkerStrainSigma: return physics::parkerStrain(x[0]).sigma;
    // The strain is built from the row instead of the table, omega first and sigma second, so
    // swapped members would show: 1 + 0.5 / 1.126 x (0.8604 - 1) = 0.93801.
    case F::ParkerOmega: return physics::parkerOmega(physics::ParkerStrain<Real>{x[0], x[1]}, x[2]);
    case F::WuTransport: return physics::wuTransport(x[0], x[1]);
    case F::Rickenmann: return physics::rickenmann(x[0], x[1], x[2], x[3]);
    // Depth comes first, then d90: 18 log10(12 x 2 / (3 x 0.001)) = 18 log10(8000) = 70.2556.
    case F::VanRijnGrainChezy: return physics::vanRijnGrainChezy(x[0], x[1]);
    case F::VanRijnBedload: return physics::vanRijnBedload(x[0], x[1]);
    // The laws do not meet at their limits, so the limiting diameter tells them apart: 0.1 mm must
    // take the second law and give 0.00779 m/s, where the Stokes form would give 0.00899.
    case F::VanRijnSettlingVelocity: return physics::vanRijnSettlingVelocity(x[0], x[1], x[2]);
    // For d = 0 the guarded inverse makes the viscous term 0, and the root of 0 minus 0 is an
    // exact 0 rather than infinity minus infinity.
    case F::ZhangSettlingVelocity: return physics::zhangSettlingVelocity(x[0], x[1], x[2]);
    // The fourth input is the shape factor, from which the constants M, N and n are derived on the
    // spot. D* is passed in, not derived from d, so a row must keep the two consistent: 12.648 =
    // 25296 x 0.0005.
    case F::WuWangSettlingVelocity: return physics::wuWangSettlingVelocity(x[0], x[1], x[2], physics::wuWangShape(x[3]));
    case F::WuWangShapeN: return physics::wuWangShape(x[0]).N;
    // The three trailing constants are left to their defaults, so the rows pin the usual values
    // 0.015, 1.5 and 0.3 as well as the formula. The same goes for the four defaults of the next
    // kind.
    case F::VanRijnReferenceConcentration: return physics::vanRijnReferenceConcentration(x[0], x[1], x[2], x[3]);
    case F::ZysermanFredsoeConcentration: return physics::zysermanFredsoeConcentration(x[0]);
    // Just above 0.463 the log form is still slightly negative, 0.325 x ln(0.463) + 0.25 =
    // -0.0003, which is why the function takes the maximum with 0. At the other end, x = 10 still
    // uses the logarithm and gives 0.99834, not yet 1.
    case F::VanRijnSuspensionFactor: return physics::vanRijnSuspensionFactor(x[0]);
    // This form jumps at its lower limit: x = 1 gives 0, while the logarithm just above starts
    // near 0.25 m. For x = 3 and m = 2 it is 2 x (0.325 x 1.0986 + 0.25) = 1.2141.
    case F::BagnoldSuspensionFactor: return physics::bagnoldSuspensionFactor(x[0], x[1]);
    // The logarithm has no guard, so a row needs a Rouse number above 0. Below 1 the coefficient
    // drops under 3.25: 0.55 x ln(0.5) + 3.25 = 2.8688.
    case F::LinAdaptationCoefficient: return physics::linAdaptationCoefficient(x[0]);
    // In 5 mm of water a tenth of the depth is 0.5 mm, less than three times the d90 of 2 mm, so
    // the height is held at 6 mm.
    case F::ReferenceHeight: return physics::referenceHeight(x[0], x[1], x[2]);
    case F::CriticalShearStress: return physics::criticalShearStress(x[0], x[1], x[2]);
    // At tau = tau_c the comparison is strict and the rate is 0. At four times tau_c the excess is
    // 3, and 1e-4 x 3^1.5 / 2650 = 1.96e-7 m/s.
    case F::ExcessShearErosionRate: return physics::excessShearErosionRate(x[0], x[1], x[2], x[3], x[4]);
    // Uses all six inputs. The last two, speed and time factor, form an unguarded divisor, so
    // neither may be 0 in a row: 16186.5 x 2 x 0.01 x 0.001 / (0.5 x 4.77) = 0.13574.
    case F::DepositionShearStress: return physics::depositionShearStress(x[0], x[1], x[2], x[3], x[4], x[5]);
    case F::ShearStressDepositionRate: return physics::shearStressDepositionRate(x[0], x[1], x[2], x[3]);
    // The third input is sqrt(g), not g: the rows pass 3.13209, the root of 9.81. For k = 30 and h
    // = 1 the result is 30 / 3.13209 = 9.5783.
    case F::StricklerConveyance: return physics::stricklerConveyance(x[0], x[1], x[2]);
    // Manning's n is the inverse of Strickler's k, so n = 1/30 must reproduce the value for k = 30
    // at the same depth. The row with n = 0 expects 0 in place of a division by zero.
    case F::ManningConveyance: return physics::manningConveyance(x[0], x[1], x[2]);
    case F::KeuleganConveyance: return physics::keuleganConveyance(x[0], x[1]);
    // The reference square, 38.5057, is written with six digits. The exact square of 6.205292165
    // is 38.50565, about 1.3e-6 away in relative terms, so this row allows 2e-6 in double
    // precision.
    case F::KeuleganConveyanceSquared: return squared(physics::keuleganConveyance(x[0], x[1]));
    case F::BezzolaConveyance: return physics::bezzolaConveyance(x[0], x[1]);
    case F::BezzolaConveyanceSquared: return squared(physics::bezzolaConveyance(x[0], x[1]));
    case F::DarcyConveyance: return physics::darcyConveyance(x[0], x[1]);
    case F::LogarithmicConveyance: return physics::logarithmicConveyance(x[0], x[1]);
    // Inputs are K, the roughness height, the depth and sqrt(g). Below a third of the roughness
    // height the result stays at 25 / 3.13209 = 7.9819; at eight times that depth it grows by
    // 8^(1/6) = 1.4142 to 11.288.
    case F::RoughnessStricklerConveyance: return physics::roughnessStricklerConveyance(x[0], x[1], x[2], x[3]);
    case F::StricklerGrainRoughness: return physics::stricklerGrainRoughness(x[0], x[1]);
    // Takes the same inputs as the Strickler kind above, and its reference value is the
    // reciprocal: 1 / 34.763 = 0.028766.
    case F::ManningGrainRoughness: return physics::manningGrainRoughness(x[0], x[1]);
    // Inverts the Strickler conveyance: the row passes the conveyance expected for k = 30 at 2.5 m
    // and must get 30 back, so the two functions have to change together.
    case F::StricklerOfConveyance: return physics::stricklerOfConveyance(x[0], x[1], x[2]);
    // With the bed at half the grains' Strickler value the factor is 0.5^1.5 = 0.35355. It is
    // capped at 1 once the first value reaches the second.
    case F::BedFormFactor: return physics::bedFormFactor(x[0], x[1]);
    case F::PoleniDischarge: return physics::poleniDischarge(x[0], x[1], x[2]);
    // The cap on the coefficient shows at r = 25: 1.06 x 25^1.5 = 132.5 exceeds 1.5 and becomes 1.
    // At r = 10 the constant 1.135 already applies, not 0.611 + 0.8 = 1.411.
    case F::PoleniCoefficient: return physics::poleniCoefficient(x[0]);
    // The rows sit on the break points, where neighbouring pieces must agree: at 0.5 both 1.05 -
    // 0.25 and 1.1333 - 0.3333 give 0.8. A changed constant in one piece shows as a step there.
    case F::SubmergenceFactor: return physics::submergenceFactor(x[0]);
    case F::GateDischarge: return physics::gateDischarge(x[0], x[1], x[2], x[3]);
    case F::FreeGateCoefficient: return physics::freeGateCoefficient(x[0], x[1], x[2]);
    // For psi = 0.62, a = 0.3 and h = 1.1 the jump limit is 2.496 openings, about 0.749 m of
    // tailwater. So 0.2 m gives the free value 0.57341, and 0.9 m (3 openings) the drowned
    // 0.32757. The drowned branch nests two roots around differences of similar numbers, hence the
    // looser 2e-4 that its rows allow in single precision.
    case F::GateCoefficient: return physics::gateCoefficient(x[0], x[1], x[2], x[3]);
    // From 0.001 towards 0.8 with rate x dt = 2: 0.8 / (1 + 799 x e^-2) = 0.00733. A start above
    // the capacity makes the bracket smaller than 1, so 0.9 falls towards 0.5 and stands at
    // 0.68453 after half an e-fold.
    case F::LogisticGrowth: return physics::logisticGrowth(x[0], x[1], x[2], x[3]);
    // The result is 1 where x meets ln(lambda2 / lambda1) / (lambda1 + lambda2), here ln 2 / 3 =
    // 0.23105. A lambda of 0 is answered with 0 before the logarithm and the division are reached.
    case F::MaraniRelativeCapacity: return physics::maraniRelativeCapacity(x[0], x[1], x[2]);
    case F::TwoStateShare:
    case F::TwoStateFlattened: {
      // twoStateShare takes both states by reference and may overwrite them, while x is read-only,
      // so the call works on local copies.
      Real upstream = x[0], downstream = x[1];
      const Real share = physics::twoStateShare(upstream, downstream, x[2]);
      // Read after the call, upstream shows whether the profile was flattened: for states 0.1 and
      // 0.5 with a mean of 0.6 the product (0.1 - 0.6) x (0.6 - 0.5) is negative, both states
      // become 0.6 and the share is 0.5.
      return formula == F::TwoStateShare ? share : upstream;
    }
    // Limits the front's distance to the range from 0 to the reach: 2 of 5 stays 2, 7 becomes 5
    // and -1 becomes 0.
    case F::TwoStateDownstreamPart: return physics::twoStateDownstreamPart(x[0], x[1]);
    // The expected values are the plain product, 1.27 x 7 x 0.01 = 0.0889, and carry the sign of
    // the curvature.
    case F::BendDeviation: return physics::bendDeviation(x[0], x[1], x[2]);
    // The factor vanishes when c_f equals 1 / 0.4 = 2.5. At c_f = 20 it is 12.5 x (1 - 2.5 / 20) =
    // 10.9375.
    case F::SecondaryFlowFactor: return physics::secondaryFlowFactor(x[0], x[1]);
    case F::OuterWaveSpeedLeft:
    case F::OuterWaveSpeedRight: {
      // Sides (h, u) with their celerities for g = 9.81; x[4], x[5] are 1 for a wet side.
      const Real cL = std::sqrt(Real(9.81) * x[0]), cR = std::sqrt(Real(9.81) * x[2]);
      // The row lists depth and velocity of both sides first and the wet flags last, so the
      // arguments are reordered here. The flags are independent of the depths: a row can mark a
      // side of zero depth as wet, where the shock factor must be 0, because 0 times an infinite
      // factor would not be a number.
      const physics::WaveSpeeds<Real> s = physics::outerWaveSpeeds(x[0], x[1], cL, x[4] > 0, x[2], x[3], cR, x[5] > 0);
      return formula == F::OuterWaveSpeedLeft ? s.left : s.right;
    }
    // The order is speeds, then fluxes, then conserved values, each left before right. For the
    // first row: (3 x 1 + 2 x 4 - 6 x (1 - 2)) / 5 = 17 / 5 = 3.4.
    case F::HllFlux: return physics::hllFlux(x[0], x[1], x[2], x[3], x[4], x[5]);
    case F::Count: break;
  }
  // Reached for Count or a number outside the enum. No row expects -1, so a kind without a case
  // fails its row.
  return Real(-1);
}

// The loop body of the device run: one row per element.
template <typename Real>
PARLOOP_HOST_DEVICE inline void evaluateRow(const int* formula, const Real* inputs, Real* result) {
  *result = evaluate(static_cast<Formula>(*formula), inputs);
}

// A plain aggregate, filled by position in the table, so the order of the members must not change.
// The six inputs set the width of the device test's input data as well.
struct Row {
  Formula formula;
  double inputs[6];
  double expected;
  double tolerance;        // relative, double precision
  double singleTolerance;  // relative, single precision; 0: checked in double precision only
  const char* what;
};

// clang-format off
using F = Formula;
// A row's position is also its element number in the device test. A new kind needs at least one
// row here. An expected value of 0 demands an exact 0, because the tolerances are relative.
const Row rows[] = {
      {F::ShieldsParameter, {0.01, 16.1865, 0.001, 0.0, 0.0, 0.0}, 0.6177987829363977, 1e-10, 2e-05, "theta = u*^2 / ((s-1) g d), 1 mm"},
      {F::ShieldsParameter, {0.01, 16.1865, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "no grain: 0"},
      {F::DimensionlessDiameterFactor, {16.1865, 1e-06, 0.0, 0.0, 0.0, 0.0}, 25295.949400213467, 1e-10, 2e-05, "((s-1) g / nu^2)^(1/3), about 25296 per m"},
      {F::VanRijnCriticalShields, {4.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.06, 1e-10, 2e-05, "van Rijn at D* = 4: 0.24 / 4"},
      {F::VanRijnCriticalShields, {4.0001, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.05765044880570002, 1e-10, 2e-05, "just above 4: second range, about 0.0577"},
      {F::VanRijnCriticalShields, {15.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.030510608231307038, 1e-10, 2e-05, "third range"},
      {F::VanRijnCriticalShields, {150.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0555916823892142, 1e-10, 2e-05, "D* = 150: fourth range, about 0.0556"},
      {F::VanRijnCriticalShields, {200.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.055, 1e-10, 2e-05, "above 150: 0.055"},
      {F::VanRijnCriticalShields, {25.295949400213466, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.03317631436940516, 1e-10, 2e-05, "1 mm quartz: about 0.0332"},
      {F::YalinCriticalShields, {10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.033964789322848375, 1e-10, 2e-05, "Yalin and da Silva at D* = 10"},
      {F::YalinCriticalShields, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.13102283083742355, 1e-10, 2e-05, "D* = 1"},
      {F::YalinCriticalShields, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "no grain: 0"},
      {F::VanRijnLongitudinalFactor, {-0.10033467208545055, -0.1, 0.5235987755982988, 0.0, 0.0, 0.0}, 0.822087615352527, 1e-10, 2e-05, "downhill 0.1 rad at 30 deg: 0.82209"},
      {F::VanRijnLongitudinalFactor, {0.10033467208545055, 0.1, 0.5235987755982988, 0.0, 0.0, 0.0}, 1.1679207152035247, 1e-10, 2e-05, "uphill: 1.16792"},
      {F::VanRijnLongitudinalFactor, {1e-16, 1e-16, 0.5235987755982988, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "flat bed: exactly 1"},
      {F::VanRijnLongitudinalFactor, {-0.6841368083416923, -0.6, 0.5235987755982988, 0.0, 0.0, 0.0}, -0.1526538371218811, 1e-10, 2e-05, "steeper than repose: negative"},
      {F::VanRijnLateralFactor, {0.0, 0.5773502691896257, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "no lateral slope: 1"},
      {F::VanRijnLateralFactor, {0.3, 0.5773502691896257, 0.0, 0.0, 0.0, 0.0}, 0.8183671368293095, 1e-10, 2e-05, "lateral slope 0.3 at 30 deg"},
      {F::VanRijnLateralFactor, {0.5773502691896257, 0.5773502691896257, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "at the angle of repose: 0"},
      {F::VanRijnLateralFactor, {0.8, 0.5773502691896257, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "steeper than repose: 0"},
      {F::ChenSlopeFactor, {0.0, 0.0, 0.5773502691896257, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "flat bed: 1"},
      {F::ChenSlopeFactor, {0.1, 0.0, 0.5773502691896257, 0.0, 0.0, 0.0}, 1.1679207152035247, 1e-10, 2e-05, "no lateral slope: van Rijn's 1.16792"},
      {F::ChenSlopeFactor, {0.1, 0.2, 0.5773502691896257, 0.0, 0.0, 0.0}, 1.0868234077384733, 1e-10, 2e-05, "along 0.1 and across 0.2 rad"},
      {F::SmartJaeggiCriticalShields, {0.05, -0.05, 0.5773502691896257, 0.0, 0.0, 0.0}, 0.045612892456105544, 1e-10, 2e-05, "downhill 5 %"},
      {F::SmartJaeggiCriticalShields, {0.05, -0.5773502691896257, 0.5773502691896257, 0.0, 0.0, 0.0}, 1e-15, 1e-10, 0.0, "as steep as repose: 1e-15 (double only: the cancellation is below single precision)"},
      {F::EgiazaroffHidingFactor, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "own size: 1"},
      {F::EgiazaroffHidingFactor, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.6552070159242914, 1e-10, 2e-05, "twice the reference"},
      {F::EgiazaroffHidingFactor, {0.4, 0.0, 0.0, 0.0, 0.0, 0.0}, 2.1075, 1e-10, 2e-05, "0.4: the fine branch"},
      {F::EgiazaroffHidingFactor, {0.2, 0.0, 0.0, 0.0, 0.0, 0.0}, 4.215, 1e-10, 2e-05, "0.2"},
      {F::HunzikerHidingExponent, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}, -0.047850542618521674, 1e-10, 2e-05, "theta_m = 0.1"},
      {F::HunzikerCriticalFactor, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.9811393520414431, 1e-10, 2e-05, "theta_m = 0.1"},
      {F::HunzikerCriticalFactor, {0.01, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.6721249451712279, 1e-10, 2e-05, "ratio held at 0.3"},
      {F::HunzikerCriticalFactor, {10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.1832377286273221, 1e-10, 2e-05, "theta_m = 10"},
      {F::HunzikerHidingFactor, {0.1, -1.0, 0.0, 0.0, 0.0, 0.0}, 5.0, 1e-10, 2e-05, "held at 5"},
      {F::HunzikerHidingFactor, {2.0, 0.5, 0.0, 0.0, 0.0, 0.0}, 1.4142135623730951, 1e-10, 2e-05, "2^0.5"},
      {F::WuHidingProbability, {0.001, 0.001, 0.01, 0.5, 0.5, 0.0}, 0.7045454545454546, 1e-10, 2e-05, "fine class of two"},
      {F::WuHidingExposureFactor, {0.7045454545454546, -0.6, 0.0, 0.0, 0.0, 0.0}, 1.684422387355102, 1e-10, 2e-05, "m = -0.6"},
      {F::WilcockCroweHidingExponent, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.25295224809475747, 1e-10, 2e-05, "d_i = d_g"},
      {F::WilcockCroweHidingExponent, {3.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.5477748990497413, 1e-10, 2e-05, "d_i = 3 d_g"},
      {F::WilcockCroweClassReference, {0.036, 2.0, 0.0, 0.0, 0.0, 0.0}, 0.04806692986436858, 1e-10, 2e-05, "twice d_g"},
      {F::WilcockCroweReferenceShields, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.036, 1e-10, 2e-05, "no sand: 0.036"},
      {F::WilcockCroweReferenceShields, {0.2, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.021274734583331015, 1e-10, 2e-05, "20 % sand"},
      {F::SandFraction, {0.001, 0.002, 0.004, 0.2, 0.3, 0.5}, 0.5, 1e-10, 2e-05, "2 mm counts as sand"},
      {F::GeometricMeanDiameter, {0.001, 0.01, 0.5, 0.5, 0.0, 0.0}, 0.0031622776601683794, 1e-10, 2e-05, "1 and 10 mm in halves"},
      {F::GeometricMeanDiameter, {0.004, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.004, 1e-10, 2e-05, "one class: its diameter"},
      {F::EinsteinScale, {16.1865, 0.01, 0.0, 0.0, 0.0, 0.0}, 0.004023244958985222, 1e-10, 2e-05, "sqrt((s-1) g d^3), 10 mm"},
      {F::ExcessPower, {0.1, 0.047, 1.5, 0.0, 0.0, 0.0}, 0.012201516299214617, 1e-10, 2e-05, "MPM form, value"},
      {F::ExcessPowerSlope, {0.1, 0.047, 1.5, 0.0, 0.0, 0.0}, 0.34532593299664016, 1e-10, 2e-05, "MPM form, slope"},
      {F::ExcessPower, {0.04, 0.047, 1.5, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "below critical: 0"},
      {F::ExcessPowerSlope, {0.0470000000001, 0.047, 0.5, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "excess below the threshold: no slope whatever the exponent"},
      {F::AshidaMichiue, {0.1, 0.047, 0.0, 0.0, 0.0, 0.0}, 0.089589071849175, 1e-10, 2e-05, "theta 0.1"},
      {F::AshidaMichiue, {0.04, 0.047, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "below critical"},
      {F::EngelundHansen, {0.5, 225.0, 0.0, 0.0, 0.0, 0.0}, 1.988737822087165, 1e-10, 2e-05, "c = 15, theta 0.5"},
      {F::EngelundHansenSlope, {0.5, 225.0, 0.0, 0.0, 0.0, 0.0}, 9.943689110435825, 1e-10, 2e-05, "slope 2.5 value / theta"},
      {F::SmartJaeggi, {4.0, -0.05, 0.01, 1.0, 0.0, 0.0}, 0.006628908034679974, 1e-10, 2e-05, "J -5 %, excess 1 %, q 1"},
      {F::SmartJaeggiSlope, {4.0, -0.05, 0.01, 1.0, 0.0, 0.0}, 0.6628908034679974, 1e-10, 2e-05, "slope by the excess"},
      {F::SmartJaeggi, {4.0, -0.05, -0.01, 1.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "no excess: 0"},
      {F::WilcockCroweTransport, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.002, 1e-10, 2e-05, "phi 1"},
      {F::WilcockCroweTransportSlope, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.015, 1e-10, 2e-05, "slope at 1"},
      {F::WilcockCroweTransport, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.15546336445796888, 1e-10, 2e-05, "phi 2"},
      {F::WilcockCroweTransportSlope, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.30056363407815845, 1e-10, 2e-05, "slope at 2"},
      {F::WilcockCroweTransport, {1.35, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.01899843471159296, 1e-10, 2e-05, "phi 1.35: second branch"},
      {F::ParkerTransport, {0.8, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.04206082775087165, 1e-10, 2e-05, "phi 0.8"},
      {F::ParkerTransport, {1.2, 0.0, 0.0, 0.0, 0.0, 0.0}, 11.808268424182273, 1e-10, 2e-05, "phi 1.2"},
      {F::ParkerTransport, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 448.44087690645597, 1e-10, 2e-05, "phi 2"},
      {F::ParkerStrainOmega, {1.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.8689573770491803, 1e-10, 2e-05, "between rows"},
      {F::ParkerStrainSigma, {1.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.1157786885245902, 1e-10, 2e-05, "between rows"},
      {F::ParkerStrainSigma, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.8157, 1e-10, 2e-05, "below the table: first row"},
      {F::ParkerStrainOmega, {3000.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.4527, 1e-10, 2e-05, "above the table: last row"},
      {F::ParkerOmega, {0.8604, 1.126, 0.5, 0.0, 0.0, 0.0}, 0.9380106571936057, 1e-10, 2e-05, "spread 0.5"},
      {F::WuTransport, {0.1, 0.05, 0.0, 0.0, 0.0, 0.0}, 0.0053, 1e-10, 2e-05, "theta twice critical"},
      {F::WuTransport, {0.04, 0.05, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "below critical"},
      {F::Rickenmann, {0.08, 0.05, 0.6, 2.0, 0.0, 0.0}, 0.01722662963216887, 1e-10, 2e-05, "Fr 0.6"},
      {F::VanRijnGrainChezy, {2.0, 0.001, 0.0, 0.0, 0.0, 0.0}, 70.25561976585499, 1e-10, 2e-05, "h 2 m, d90 1 mm"},
      {F::VanRijnBedload, {1.5, 12.65, 0.0, 0.0, 0.0, 0.0}, 0.0580016510213842, 1e-10, 2e-05, "T 1.5"},
      {F::VanRijnBedload, {-0.2, 12.65, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "no stage: 0"},
      {F::VanRijnSettlingVelocity, {5e-05, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.002248125, 1e-10, 2e-05, "Stokes, 0.0022481"},
      {F::VanRijnSettlingVelocity, {0.0001, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.0077898418219453525, 1e-10, 2e-05, "0.1 mm: Zanke"},
      {F::VanRijnSettlingVelocity, {0.0005, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.07215883028771576, 1e-10, 2e-05, "Zanke"},
      {F::VanRijnSettlingVelocity, {0.002, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.19791748280533483, 1e-10, 2e-05, "2 mm: 0.19792"},
      {F::ZhangSettlingVelocity, {0.0005, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.07007985762390145, 1e-10, 2e-05, "0.5 mm"},
      {F::ZhangSettlingVelocity, {0.0, 16.1865, 1e-06, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "no grain: 0"},
      {F::WuWangSettlingVelocity, {0.0005, 12.647974700106733, 1e-06, 0.7, 0.0, 0.0}, 0.06512676066407556, 1e-10, 2e-05, "0.5 mm, S 0.7"},
      {F::WuWangShapeN, {0.7, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.9818227804950151, 1e-10, 2e-05, "N = 5.65 e^-2.5S"},
      {F::VanRijnReferenceConcentration, {0.0005, 1.0, 12.65, 0.05, 0.0, 0.0}, 7.005902699770308e-05, 1e-10, 2e-05, "T 1, z_a 5 cm"},
      {F::VanRijnReferenceConcentration, {0.0005, 0.0, 12.65, 0.05, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "T 0: none"},
      {F::ZysermanFredsoeConcentration, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.005811694171434794, 1e-10, 2e-05, "excess 0.1"},
      {F::ZysermanFredsoeConcentration, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "at critical: 0"},
      {F::VanRijnSuspensionFactor, {0.4, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "0.4: none"},
      {F::VanRijnSuspensionFactor, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.47527283368198225, 1e-10, 2e-05, "x 2"},
      {F::VanRijnSuspensionFactor, {10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.998340155223065, 1e-10, 2e-05, "x 10"},
      {F::VanRijnSuspensionFactor, {10.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "above 10.05: 1"},
      {F::BagnoldSuspensionFactor, {1.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "x 1: none"},
      {F::BagnoldSuspensionFactor, {3.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 1.2140979876342715, 1e-10, 2e-05, "x 3, m 2"},
      {F::BagnoldSuspensionFactor, {10.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 2.0, 1e-10, 2e-05, "x 10: m"},
      {F::LinAdaptationCoefficient, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 3.25, 1e-10, 2e-05, "Rouse 1"},
      {F::LinAdaptationCoefficient, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 2.86876905069203, 1e-10, 2e-05, "Rouse 0.5"},
      {F::ReferenceHeight, {0.1, 2.0, 0.001, 0.0, 0.0, 0.0}, 0.2, 1e-10, 2e-05, "a tenth of 2 m"},
      {F::ReferenceHeight, {0.1, 0.005, 0.002, 0.0, 0.0, 0.0}, 0.006, 1e-10, 2e-05, "shallow: three d90"},
      {F::CriticalShearStress, {0.047, 16186.5, 0.001, 0.0, 0.0, 0.0}, 0.7607655, 1e-10, 2e-05, "theta_c 0.047, 1 mm quartz"},
      {F::ExcessShearErosionRate, {2.0, 0.5, 1e-4, 1.5, 2650.0, 0.0}, 1.960812234983635e-07, 1e-10, 2e-05, "tau 4 tau_c, n 1.5: M 3^1.5 / rho_s"},
      {F::ExcessShearErosionRate, {0.5, 0.5, 1e-4, 1.5, 2650.0, 0.0}, 0.0, 1e-10, 2e-05, "at tau_c: none"},
      {F::DepositionShearStress, {16186.5, 2.0, 0.01, 0.001, 0.5, 4.77}, 0.1357358490566038, 1e-10, 2e-05, "h 2 m, w 1 cm/s, c 0.001, U 0.5"},
      {F::ShearStressDepositionRate, {0.1, 0.4, 0.01, 0.002, 0.0, 0.0}, 1.5e-05, 1e-10, 2e-05, "tau a quarter of tau_d"},
      {F::ShearStressDepositionRate, {0.4, 0.4, 0.01, 0.002, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "at tau_d: none"},
      {F::StricklerConveyance, {30.0, 1.0, 3.132091952673165, 0.0, 0.0, 0.0}, 9.578262852211514, 1e-10, 2e-05, "k 30, h 1"},
      {F::StricklerConveyance, {30.0, 2.5, 3.132091952673165, 0.0, 0.0, 0.0}, 11.158609661090116, 1e-10, 2e-05, "k 30, h 2.5"},
      {F::StricklerConveyance, {30.0, 0.0, 3.132091952673165, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "dry: 0"},
      {F::ManningConveyance, {0.03333333333333333, 2.5, 3.132091952673165, 0.0, 0.0, 0.0}, 11.158609661090116, 1e-10, 2e-05, "n 1/30 as k 30"},
      {F::ManningConveyance, {0.0, 2.5, 3.132091952673165, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "n 0: no conveyance"},
      {F::KeuleganConveyance, {0.1, 1.0, 0.0, 0.0, 0.0, 0.0}, 11.955292164773843, 1e-10, 2e-05, "h 10 ks"},
      {F::KeuleganConveyanceSquared, {0.1, 0.1, 0.0, 0.0, 0.0, 0.0}, 38.5057, 2e-06, 2e-05, "at ks: 6.205292165^2"},
      {F::KeuleganConveyance, {0.0, 1.0, 0.0, 0.0, 0.0, 0.0}, 6.2052921647738435, 1e-10, 2e-05, "ks 0: the shallow constant"},
      {F::BezzolaConveyance, {0.1, 0.2, 0.0, 0.0, 0.0, 0.0}, 5.448098596621258, 1e-10, 2e-05, "h/zR 2: middle"},
      {F::BezzolaConveyance, {0.1, 1.0, 0.0, 0.0, 0.0, 0.0}, 11.126508453038593, 1e-10, 2e-05, "h/zR 10"},
      {F::BezzolaConveyanceSquared, {0.1, 0.04, 0.0, 0.0, 0.0, 0.0}, 2.25, 1e-10, 2e-05, "below 0.5: 1.5^2"},
      {F::BezzolaConveyance, {0.1, 0.05, 0.0, 0.0, 0.0, 0.0}, 1.5, 1e-10, 2e-05, "h/zR 0.5: 1.5"},
      {F::DarcyConveyance, {0.1, 0.3, 0.0, 0.0, 0.0, 0.0}, 7.202551632968433, 1e-10, 2e-05, "h 3 ks: X 36"},
      {F::DarcyConveyance, {0.1, 1.0, 0.0, 0.0, 0.0, 0.0}, 8.325025017074774, 1e-10, 2e-05, "h 10 ks"},
      {F::LogarithmicConveyance, {0.1, 0.1, 0.0, 0.0, 0.0, 0.0}, 6.0, 1e-10, 2e-05, "at ks: 6"},
      {F::LogarithmicConveyance, {0.1, 1.0, 0.0, 0.0, 0.0, 0.0}, 11.751200914481041, 1e-10, 2e-05, "h 10 ks"},
      {F::RoughnessStricklerConveyance, {25.0, 0.3, 0.01, 3.132091952673165, 0.0, 0.0}, 7.981885710176261, 1e-10, 2e-05, "below ks/3: K / sqrt(g)"},
      {F::RoughnessStricklerConveyance, {25.0, 0.3, 0.8, 3.132091952673165, 0.0, 0.0}, 11.28809102464327, 1e-10, 2e-05, "h = 8 ks/3"},
      {F::StricklerGrainRoughness, {0.05, 21.1, 0.0, 0.0, 0.0, 0.0}, 34.76328331852759, 1e-10, 2e-05, "d90 5 cm"},
      {F::StricklerGrainRoughness, {0.0, 21.1, 0.0, 0.0, 0.0, 0.0}, 1000.0, 1e-10, 2e-05, "no grain: 1000"},
      {F::ManningGrainRoughness, {0.05, 21.1, 0.0, 0.0, 0.0, 0.0}, 0.028765982511986598, 1e-10, 2e-05, "d90 5 cm"},
      {F::StricklerOfConveyance, {11.158609661090116, 2.5, 3.132091952673165, 0.0, 0.0, 0.0}, 30.0, 1e-10, 2e-05, "back to k 30"},
      {F::BedFormFactor, {20.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 0.3535533905932738, 1e-10, 2e-05, "k = kr / 2: 0.35355"},
      {F::BedFormFactor, {40.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "k = kr: 1"},
      {F::BedFormFactor, {60.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "smoother than the grains: 1"},
      {F::PoleniDischarge, {0.6, 1.0, 9.81, 0.0, 0.0, 0.0}, 1.7717787672280083, 1e-10, 2e-05, "mu 0.6, h 1 m: 1.7718"},
      {F::PoleniCoefficient, {5.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.011, 1e-10, 2e-05, "r 5"},
      {F::PoleniCoefficient, {10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.135, 1e-10, 2e-05, "r 10"},
      {F::PoleniCoefficient, {25.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "r 25"},
      {F::SubmergenceFactor, {0.3, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.9, 1e-10, 2e-05, "s 0.3"},
      {F::SubmergenceFactor, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.8, 1e-10, 2e-05, "s 0.5"},
      {F::SubmergenceFactor, {0.8, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.6, 1e-10, 2e-05, "s 0.8"},
      {F::SubmergenceFactor, {0.95, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.4, 1e-10, 2e-05, "s 0.95"},
      {F::SubmergenceFactor, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "s 1"},
      {F::SubmergenceFactor, {-0.1, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "negative: 1"},
      {F::GateDischarge, {0.6, 0.5, 2.0, 9.81, 0.0, 0.0}, 1.879255171603899, 1e-10, 2e-05, "mu 0.6, a 0.5 m, h 2 m: 1.87926"},
      {F::FreeGateCoefficient, {0.62, 0.3, 1.1, 0.0, 0.0, 0.0}, 0.5734130172362024, 1e-10, 2e-05, "psi 0.62, a 0.3 m, h 1.1 m"},
      {F::GateCoefficient, {0.62, 0.3, 1.1, 0.2, 0.0, 0.0}, 0.5734130172362024, 1e-10, 2e-05, "tailwater below the jump: free"},
      {F::GateCoefficient, {0.62, 0.3, 1.1, 0.9, 0.0, 0.0}, 0.32756836552084045, 1e-10, 2e-04, "drowned by 0.9 m"},
      {F::GateCoefficient, {0.62, 0.3, 1.1, 1.0, 0.0, 0.0}, 0.2250063682272, 1e-10, 2e-04, "drowned by 1 m"},
      {F::LogisticGrowth, {0.001, 0.8, 1e-3, 2000.0, 0.0, 0.0}, 0.0073305122811826795, 1e-10, 2e-05, "seed, 2 e-folds"},
      {F::LogisticGrowth, {0.9, 0.5, 1e-3, 500.0, 0.0, 0.0}, 0.6845275250484988, 1e-10, 2e-05, "above the capacity: falls"},
      {F::MaraniRelativeCapacity, {0.3, 1.0, 2.0, 0.0, 0.0, 0.0}, 0.9953710403735303, 1e-10, 2e-05, "near the peak"},
      {F::MaraniRelativeCapacity, {0.23104906018664842, 1.0, 2.0, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "x* = ln 2 / 3: 1"},
      {F::MaraniRelativeCapacity, {-1.5, 1.0, 2.0, 0.0, 0.0, 0.0}, 0.09305788346853236, 1e-10, 2e-05, "below"},
      {F::MaraniRelativeCapacity, {0.3, 0.0, 2.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "lambda1 0: 0"},
      {F::TwoStateShare, {0.5, 0.1, 0.2, 0.0, 0.0, 0.0}, 0.25, 1e-10, 2e-05, "mean a quarter of the way up"},
      {F::TwoStateShare, {0.1, 0.5, 0.1, 0.0, 0.0, 0.0}, 1.0, 1e-10, 2e-05, "mean at the upstream state: all of it"},
      {F::TwoStateShare, {0.1, 0.5, 0.6, 0.0, 0.0, 0.0}, 0.5, 1e-10, 2e-05, "mean outside: flat, one half"},
      {F::TwoStateFlattened, {0.1, 0.5, 0.6, 0.0, 0.0, 0.0}, 0.6, 1e-10, 2e-05, "flat at the mean"},
      {F::TwoStateFlattened, {0.3, 0.3, 0.3, 0.0, 0.0, 0.0}, 0.3, 1e-10, 2e-05, "uniform: flat"},
      {F::TwoStateDownstreamPart, {2.0, 5.0, 0.0, 0.0, 0.0, 0.0}, 2.0, 1e-10, 2e-05, "front arrives within the reach"},
      {F::TwoStateDownstreamPart, {7.0, 5.0, 0.0, 0.0, 0.0, 0.0}, 5.0, 1e-10, 2e-05, "front stays upstream"},
      {F::TwoStateDownstreamPart, {-1.0, 5.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "front has passed: none"},
      {F::BendDeviation, {1.27, 7.0, 0.01, 0.0, 0.0, 0.0}, 0.0889, 1e-10, 2e-05, "1.27 m deep, R 100 m to the left"},
      {F::BendDeviation, {2.0, 7.0, -0.02, 0.0, 0.0, 0.0}, -0.28, 1e-10, 2e-05, "R 50 m to the right: clockwise"},
      {F::BendDeviation, {2.0, 7.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "straight: none"},
      {F::SecondaryFlowFactor, {1.0, 20.0, 0.0, 0.0, 0.0, 0.0}, 10.9375, 1e-10, 2e-05, "c_f 20: 12.5 (1 - 1/8)"},
      {F::SecondaryFlowFactor, {1.0, 2.5, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "c_f 2.5 = 1 / 0.4: none"},
      // Dam break 1 m against 0.1 m at rest: h* = 0.55, a rarefaction to the left (-sqrt(g)), a
      // shock to the right (sqrt(0.1 g) sqrt(0.65 x 0.55 / 0.02)).
      {F::OuterWaveSpeedLeft, {1.0, 0.0, 0.1, 0.0, 1.0, 1.0}, -3.13209195267, 1e-10, 2e-05, "dam break: rarefaction"},
      {F::OuterWaveSpeedRight, {1.0, 0.0, 0.1, 0.0, 1.0, 1.0}, 4.18752611932, 1e-10, 2e-05, "dam break: shock"},
      {F::OuterWaveSpeedLeft, {1.0, -1.0, 1.0, 1.0, 1.0, 1.0}, -4.13209195267, 1e-10, 2e-05, "two rarefactions: u - c"},
      {F::OuterWaveSpeedRight, {1.0, -1.0, 1.0, 1.0, 1.0, 1.0}, 4.13209195267, 1e-10, 2e-05, "two rarefactions: u + c"},
      {F::OuterWaveSpeedLeft, {1.0, 0.5, 0.0, 0.0, 1.0, 0.0}, -2.63209195267, 1e-10, 2e-05, "dry right: u - c on the left"},
      {F::OuterWaveSpeedRight, {1.0, 0.5, 0.0, 0.0, 1.0, 0.0}, 6.76418390535, 1e-10, 2e-05, "dry right: its front u + 2 c"},
      {F::OuterWaveSpeedLeft, {0.0, 0.0, 0.8, -0.3, 0.0, 1.0}, -5.90285641437, 1e-10, 2e-05, "dry left: its front u - 2 c"},
      {F::OuterWaveSpeedRight, {0.0, 0.0, 0.8, -0.3, 0.0, 1.0}, 2.50142820718, 1e-10, 2e-05, "dry left: u + c on the right"},
      {F::OuterWaveSpeedLeft, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1e-10, 2e-05, "both dry: no celerity, none"},
      {F::OuterWaveSpeedLeft, {0.0, 0.0, 1.0, 0.0, 1.0, 1.0}, 0.0, 1e-10, 2e-05, "a wet side without depth: no shock"},
      {F::HllFlux, {-2.0, 3.0, 1.0, 4.0, 2.0, 1.0}, 3.4, 1e-10, 2e-05, "(3 + 8 + 6) / 5"},
      {F::HllFlux, {-2.0, 3.0, 1.5, 1.5, 0.7, 0.7}, 1.5, 1e-10, 2e-05, "equal sides: their flux"},
      {F::HllFlux, {0.0, 0.0, 1.0, 2.0, 0.0, 1.0}, 0.0, 1e-10, 2e-05, "no spread of the waves: none"},
};
// clang-format on

const char* const formulaNames[] = {
    "ShieldsParameter",
    "DimensionlessDiameterFactor",
    "VanRijnCriticalShields",
    "YalinCriticalShields",
    "VanRijnLongitudinalFactor",
    "VanRijnLateralFactor",
    "ChenSlopeFactor",
    "SmartJaeggiCriticalShields",
    "EgiazaroffHidingFactor",
    "HunzikerHidingExponent",
    "HunzikerCriticalFactor",
    "HunzikerHidingFactor",
    "WuHidingProbability",
    "WuHidingExposureFactor",
    "WilcockCroweHidingExponent",
    "WilcockCroweClassReference",
    "WilcockCroweReferenceShields",
    "SandFraction",
    "GeometricMeanDiameter",
    "EinsteinScale",
    "ExcessPower",
    "ExcessPowerSlope",
    "AshidaMichiue",
    "EngelundHansen",
    "EngelundHansenSlope",
    "SmartJaeggi",
    "SmartJaeggiSlope",
    "WilcockCroweTransport",
    "WilcockCroweTransportSlope",
    "ParkerTransport",
    "ParkerStrainOmega",
    "ParkerStrainSigma",
    "ParkerOmega",
    "WuTransport",
    "Rickenmann",
    "VanRijnGrainChezy",
    "VanRijnBedload",
    "VanRijnSettlingVelocity",
    "ZhangSettlingVelocity",
    "WuWangSettlingVelocity",
    "WuWangShapeN",
    "VanRijnReferenceConcentration",
    "ZysermanFredsoeConcentration",
    "VanRijnSuspensionFactor",
    "BagnoldSuspensionFactor",
    "LinAdaptationCoefficient",
    "StricklerConveyance",
    "ManningConveyance",
    "KeuleganConveyance",
    "KeuleganConveyanceSquared",
    "BezzolaConveyance",
    "BezzolaConveyanceSquared",
    "DarcyConveyance",
    "LogarithmicConveyance",
    "RoughnessStricklerConveyance",
    "StricklerGrainRoughness",
    "ManningGrainRoughness",
    "StricklerOfConveyance",
    "BedFormFactor",
    "PoleniDischarge",
    "PoleniCoefficient",
    "SubmergenceFactor",
    "GateDischarge",
    "FreeGateCoefficient",
    "GateCoefficient",
    "LogisticGrowth",
    "MaraniRelativeCapacity",
    "TwoStateShare",
    "TwoStateFlattened",
    "TwoStateDownstreamPart",
    "BendDeviation",
    "SecondaryFlowFactor",
    "OuterWaveSpeedLeft",
    "OuterWaveSpeedRight",
    "HllFlux",
};

// Chooses by the type under test, not by the row, so a row can be strict in one precision and
// skipped in the other.
template <typename Real>
double toleranceOf(const Row& row) {
  return std::is_same<Real, double>::value ? row.tolerance : row.singleTolerance;
}

// Shared by the host and the device test, so both runs are held to the same limits.
template <typename Real>
void expectRow(const Row& row, Real value) {
  const double tolerance = toleranceOf<Real>(row);
  // A tolerance of 0 means skip, not exact equality. The row at the angle of repose relies on
  // this: its floor of 1e-15 depends on a cancellation that single precision cannot resolve.
  if (tolerance == 0) return;
  // The comparison runs in double precision, and the margin scales with the expected value: 0.06
  // at 1e-10 leaves 6e-12. For an expected 0 the margin is 0 as well, and a result that is not a
  // number fails at any margin.
  EXPECT_NEAR(static_cast<double>(value), row.expected, tolerance * std::fabs(row.expected))
      << formulaNames[static_cast<int>(row.formula)] << ": " << row.what;
}

// Rounds the row's double inputs to the precision under test before a formula sees them, so that
// single-precision runs compute from single-precision arguments throughout.
template <typename Real>
std::vector<Real> inputsOf(const Row& row) {
  // Copies all six inputs, used or not; the device test counts on this fixed width when it strings
  // the rows together.
  return std::vector<Real>(std::begin(row.inputs), std::end(row.inputs));
}

// An empty fixture: its purpose is to carry the type parameter, so that each typed test below is
// built once per precision.
template <typename Real>
class ReferenceTable : public ::testing::Test {};
using Precisions = ::testing::Types<double, float>;
TYPED_TEST_SUITE(ReferenceTable, Precisions);

TEST(ReferenceTableRows, EveryFormulaHasARow) {
  // A set, so several rows of one kind count once.
  std::set<Formula> covered;
  for (const Row& row : rows) covered.insert(row.formula);
  // A kind that was added to the enum without a row leaves the set smaller than Count, and the
  // test fails even though all existing rows pass.
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(Formula::Count));
}

TYPED_TEST(ReferenceTable, EveryFormulaOnTheHost) {
  using Real = TypeParam;
  for (const Row& row : rows) {
    // The vector is named so that it outlives the call: evaluate and the lambdas inside it read
    // through the raw pointer.
    const std::vector<Real> x = inputsOf<Real>(row);
    expectRow(row, evaluate(row.formula, x.data()));
  }
}

// The same rows as one loop on the emulated device: its own copies of the inputs and results,
// launched as the CUDA device launches.
TYPED_TEST(ReferenceTable, EveryFormulaOnTheEmulatedDevice) {
  using Real = TypeParam;
  // One element per row; the count is an int because the set and the loops below work with int
  // sizes.
  const int count = static_cast<int>(std::size(rows));
  std::vector<int> formulas;
  // The results start at -7, a value that no row expects and that differs from evaluate's -1. An
  // element that the loop never wrote thus stands out from a kind without a case.
  std::vector<Real> inputs, results(count, Real(-7));
  for (const Row& row : rows) {
    formulas.push_back(static_cast<int>(row.formula));
    const std::vector<Real> x = inputsOf<Real>(row);
    // Row i ends up at positions 6 i to 6 i + 5, the layout that the input data of dimension 6
    // declares below.
    inputs.insert(inputs.end(), x.begin(), x.end());
  }
  // The start function is registered before the device backend is selected and the library
  // initialised, so the emulated device is already known when those calls run.
  parloop::registerDeviceStart(&parloop::startEmulatedDevice);
  parloop::setBackend(parloop::Backend::Device);
  parloop::init(0);
  parloop::Set* set = parloop::declareSet(count, "Rows");
  // The type name and sizeof(Real) below describe the same element and must both follow the
  // precision under test.
  const std::string type = std::is_same<Real, double>::value ? "double" : "float";
  // The vectors are complete by now. Growing them after this point could move the storage that
  // data() points to. The size 4 belongs to the type name "int", matching the int elements of
  // formulas.
  parloop::Dat* formula = parloop::declareDat(set, 1, "int", 4, formulas.data(), "Formula");
  parloop::Dat* input = parloop::declareDat(set, 6, type, sizeof(Real), inputs.data(), "Inputs");
  parloop::Dat* result = parloop::declareDat(set, 1, type, sizeof(Real), results.data(), "Result");
  // The arguments must come in the order of evaluateRow's parameters: kind, inputs, result. The
  // access modes mirror its signature, with the two const pointers read and the result written
  // without being read first.
  parloop::parLoop("ReferenceTable", set, parloop::body<evaluateRow<Real>>,
                   parloop::argDat(formula, parloop::Access::Read), parloop::argDat(input, parloop::Access::Read),
                   parloop::argDat(result, parloop::Access::Write));
  // Matching values alone would not show where the loop ran. A launch count of exactly 1 under the
  // loop's name shows that it went through the emulated device, and once.
  EXPECT_EQ(parloop::emulatedDevice().launches().at("ReferenceTable").launches, 1);
  // Results are read through the data object, not from the results vector, and before exit() ends
  // the library's session.
  const Real* values = result->hostAs<Real>();
  // Element i was filled from row i, so the same index pairs a value with its expectation.
  for (int i = 0; i < count; ++i) expectRow(rows[i], values[i]);
  parloop::exit();
  // The backend is not tied to this test's objects, so it is set back for the tests that run
  // afterwards, among them this one's other precision.
  parloop::setBackend(parloop::Backend::Sequential);
}

}  // namespace
