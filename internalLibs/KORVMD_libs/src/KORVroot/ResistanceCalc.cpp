/*
 * Maps each resistance law onto its conveyance formula in physics/Friction.h and scales the result
 * by the caller's multiplier. The grain roughness uses the factor fixed at construction, and the
 * beta terms are added strip by strip into sums that the caller owns and must set to zero before
 * the first strip. Strickler and Manning use the square root of gravity passed in; the
 * roughness-height laws ignore that argument.
 */
#include "KORVroot/ResistanceCalc.h"

#include "KORVcore/Settings.h"
#include "KorvException.h"
#include "physics/Friction.h"

#include <cmath>

namespace Korvella {

namespace {

// The 7/3 and the 5/3 of the strip sums as the laws have always written them.
const double sevenThirds = 2.3333333333;
const double fiveThirds = 1.6666666666667;

}  // namespace

// HeightStrick, HeightBezzola, HeightDarcy, HeightLog and NoFriction do not override this, so
// asking them for beta terms ends in the assertion.
double ResistanceCalc::addBetaFactorTerms(const double&, const double&, const double&, double&,
                                          double& sumLinear) const {
  KORV_ASSERT(false, "KORVroot/ResistanceCalc",
              "your resistance model does not have a working beta factor implemented");
  return sumLinear;
}

// The default of 1000 lies below frictionlessLimit_, so a caller that falls back on it still gets
// friction. The default of 0 in the Manning and roughness-height laws counts as frictionless.
Strickler::Strickler(int grainSizeFriction, double grainFactor)
    : ResistanceCalc(grainSizeFriction, 1000.0), grainFactor_(grainFactor) {}

double Strickler::getChezyFactor(const double& value, const double& depth,
                                 const double& multiplier, const double& sqrtG) const {
  return multiplier * physics::stricklerConveyance(value, depth, sqrtG);
}

double Strickler::getGrainRoughness(const double& diameter) const {
  return physics::stricklerGrainRoughness(diameter, grainFactor_);
}

// A strip carries value * width * depth^(5/3); the square of that divided by the strip's area
// gives the 7/3 term. One strip of value 30, width 2 and depth 1 adds 1800 and 60, and with A = 2
// beta is 2 * 1800 / 3600 = 1, as it must be for a uniform velocity.
double Strickler::addBetaFactorTerms(const double& value, const double& depth,
                                     const double& width, double& sumSquares,
                                     double& sumLinear) const {
  sumSquares += value * value * width * std::pow(depth, sevenThirds);
  sumLinear += value * width * std::pow(depth, fiveThirds);
  return sumLinear;
}

Manning::Manning(int grainSizeFriction, double grainFactor)
    : ResistanceCalc(grainSizeFriction, 0.0), grainFactor_(grainFactor) {}

double Manning::getChezyFactor(const double& value, const double& depth,
                               const double& multiplier, const double& sqrtG) const {
  return multiplier * physics::manningConveyance(value, depth, sqrtG);
}

double Manning::getGrainRoughness(const double& diameter) const {
  return physics::manningGrainRoughness(diameter, grainFactor_);
}

double Manning::addBetaFactorTerms(const double& value, const double& depth, const double& width,
                                   double& sumSquares, double& sumLinear) const {
  // The Manning value is inverted to reuse the Strickler form, 0.04 becoming 25. The value must
  // not be zero here.
  const double k = 1.0 / value;
  sumSquares += k * k * width * std::pow(depth, sevenThirds);
  sumLinear += k * width * std::pow(depth, fiveThirds);
  return sumLinear;
}

RoughnessHeight::RoughnessHeight(int grainSizeFriction, double roughnessFactor)
    : ResistanceCalc(grainSizeFriction, 0.0), roughnessFactor_(roughnessFactor) {}

double RoughnessHeight::getGrainRoughness(const double& diameter) const {
  return roughnessFactor_ * diameter;
}

HeightStrick::HeightStrick(int grainSizeFriction, double k, double roughnessFactor)
    : RoughnessHeight(grainSizeFriction, roughnessFactor), k_(k) {}

// k_ is fixed per object, while ks varies from call to call.
double HeightStrick::getChezyFactor(const double& ks, const double& depth,
                                    const double& multiplier, const double&) const {
  return multiplier *
         physics::roughnessStricklerConveyance(k_, ks, depth, std::sqrt(getSettings().gravity));
}

double HeightBezzola::getChezyFactor(const double& ks, const double& depth,
                                     const double& multiplier, const double&) const {
  return multiplier * physics::bezzolaConveyance(ks, depth);
}

double HeightChezy::getChezyFactor(const double& ks, const double& depth,
                                   const double& multiplier, const double&) const {
  return multiplier * physics::keuleganConveyance(ks, depth);
}

// Here the velocity goes with the square root of the depth, so the exponents are 2 and 3/2 instead
// of 7/3 and 5/3. One strip of value 1, width 1 and depth 4 adds 16 and 8, which again gives beta
// = 4 * 16 / 64 = 1.
double HeightChezy::addBetaFactorTerms(const double& value, const double& depth,
                                       const double& width, double& sumSquares,
                                       double& sumLinear) const {
  sumSquares += value * value * width * depth * depth;
  sumLinear += value * width * depth * std::sqrt(depth);
  return sumLinear;
}

double HeightDarcy::getChezyFactor(const double& ks, const double& depth,
                                   const double& multiplier, const double&) const {
  return multiplier * physics::darcyConveyance(ks, depth);
}

double HeightLog::getChezyFactor(const double& ks, const double& depth, const double& multiplier,
                                 const double&) const {
  return multiplier * physics::logarithmicConveyance(ks, depth);
}

}  // namespace Korvella

