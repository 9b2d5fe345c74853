#include "KORVroot/ResistanceCalc.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// The sixth, the 7/3 and the 5/3 as the laws have always written them.
const double sixth = 0.166666667;
const double sevenThirds = 2.3333333333;
const double fiveThirds = 1.6666666666667;

}  // namespace

double ResistanceCalc::addBetaFactorTerms(const double&, const double&, const double&, double&,
                                          double& sumLinear) const {
  KORVMD_ASSERT(false, "your resistance model does not have a working beta factor implemented");
  return sumLinear;
}

Strickler::Strickler(int grainSizeFriction, double grainFactor)
    : ResistanceCalc(grainSizeFriction, 1000.0), grainFactor_(grainFactor) {}

double Strickler::getChezyFactor(const double& value, const double& depth,
                                 const double& multiplier, const double& sqrtG) const {
  if (depth > 0.0) return value * multiplier * std::pow(depth, sixth) / sqrtG;
  return 0.0;
}

double Strickler::getGrainRoughness(const double& diameter) const {
  return diameter > 0.0 ? grainFactor_ / std::pow(diameter, sixth) : 1000.0;
}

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
  if (depth <= 0.0) return 0.0;
  return std::pow(depth, sixth) * (multiplier / value) / sqrtG;
}

double Manning::getGrainRoughness(const double& diameter) const {
  return diameter > 0.0 ? std::pow(diameter, sixth) / grainFactor_ : 0.0;
}

double Manning::addBetaFactorTerms(const double& value, const double& depth, const double& width,
                                   double& sumSquares, double& sumLinear) const {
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

double HeightStrick::getChezyFactor(const double& ks, const double& depth,
                                    const double& multiplier, const double&) const {
  const double a = ks / 3.0;
  return k_ * multiplier * std::pow(std::max(depth, a) / a, sixth) /
         std::sqrt(getSettings().gravity);
}

double HeightBezzola::getChezyFactor(const double& ks, const double& depth,
                                     const double& multiplier, const double&) const {
  const double r = depth / ks;
  if (r > 2.0) return 2.5 * multiplier * std::sqrt(1.0 - ks / depth) * std::log(10.9 * r);
  if (r > 0.5) return 1.25 * multiplier * std::sqrt(r) * std::log(10.9 * r);
  return 1.5 * multiplier;
}

double HeightChezy::getChezyFactor(const double& ks, const double& depth,
                                   const double& multiplier, const double&) const {
  if (ks < depth) return 5.75 * multiplier * std::log10(12.0 * depth / ks);
  return 5.75 * multiplier * std::log10(12.0);
}

double HeightChezy::addBetaFactorTerms(const double& value, const double& depth,
                                       const double& width, double& sumSquares,
                                       double& sumLinear) const {
  sumSquares += value * value * width * depth * depth;
  sumLinear += value * width * depth * std::sqrt(depth);
  return sumLinear;
}

double HeightDarcy::getChezyFactor(const double& ks, const double& depth,
                                   const double& multiplier, const double&) const {
  const double x = depth > 3.0 * ks ? 12.0 * depth / ks : 36.0;
  return multiplier * std::sqrt(8.0 / (0.24 / std::log10(x)));
}

double HeightLog::getChezyFactor(const double& ks, const double& depth, const double& multiplier,
                                 const double&) const {
  if (ks < depth) return 2.5 * multiplier * std::log(11.0 * depth / ks);
  return 6.0 * multiplier;
}

}  // namespace Korvella

