#include "KORVcore/ThetaCritical.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <cmath>

namespace Korvella {

namespace {

// ((s - 1) g / nu^2)^(1/3): D* per metre of diameter.
double dStarFactor(double relativeDensityMinusOne) {
  const Settings& settings = getSettings();
  return std::cbrt(relativeDensityMinusOne * settings.gravity /
                   (settings.viscosity * settings.viscosity));
}

// The relative submerged density of quartz, fixed for the objects' own curve look-ups.
const double quartzSMinusOne = 1.65;

}  // namespace

double thetaCriticalVanRijn(double dStar) {
  if (dStar <= 4.0) return 0.24 / dStar;
  if (dStar <= 10.0) return 0.14 * std::pow(dStar, -0.64);
  if (dStar <= 20.0) return 0.04 * std::pow(dStar, -0.1);
  if (dStar <= 150.0) return 0.013 * std::pow(dStar, 0.29);
  return 0.055;
}

double thetaCriticalYalin(double dStar) {
  return 0.13 * std::pow(dStar, -0.392) * std::exp(-0.015 * dStar * dStar) +
         0.045 * (1.0 - std::exp(-0.068 * dStar));
}

ThetaCritical::ThetaCritical(double multiplier, bool constantFlag, std::vector<double> values,
                             std::string method)
    : multiplier_(multiplier),
      constant_(constantFlag),
      values_(std::move(values)),
      dStarFactor_(dStarFactor(quartzSMinusOne)),
      method_(std::move(method)),
      vanRijn_(method_ == vanRijnMethod),
      yalin_(method_ == yalinMethod) {}

std::unique_ptr<ThetaCritical> ThetaCritical::createConstant(const std::vector<double>& values) {
  getMessageReporter().report(4, "ThetaCritic: create constant value.");
  return std::make_unique<ThetaCritical>(1.0, true, values, constantMethod);
}

std::unique_ptr<ThetaCritical> ThetaCritical::createForGrainClasses(
    const std::vector<double>& diametersMm, double multiplier, double relativeDensityMinusOne,
    const std::string& method) {
  KORVMD_ASSERT(!diametersMm.empty(), "vec.size() > 0");
  const double factor = dStarFactor(relativeDensityMinusOne);
  std::vector<double> values;
  for (double diameterMm : diametersMm) {
    const double dStar = factor * diameterMm / 1000.0;
    if (method == vanRijnMethod) values.push_back(thetaCriticalVanRijn(dStar) * multiplier);
    if (method == yalinMethod) values.push_back(thetaCriticalYalin(dStar) * multiplier);
  }
  return std::make_unique<ThetaCritical>(multiplier, false, std::move(values), method);
}

double ThetaCritical::getThetaCritical(const double& d) const {
  if (vanRijn_) return thetaCriticalVanRijn(dStarFactor_ * d) * multiplier_;
  if (yalin_) return thetaCriticalYalin(dStarFactor_ * d) * multiplier_;
  return 0.047;
}

double ThetaCritical::getValue(std::size_t classIndex) const {
  KORVMD_ASSERT(classIndex < values_.size(),
                "There is no critical Shields value for grain class " +
                    std::to_string(classIndex) + " (" + std::to_string(values_.size()) +
                    " values, method " + method_ + ").");
  return values_[classIndex];
}

}  // namespace Korvella
