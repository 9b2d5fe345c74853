#include "KORVroot/SuspendedLoad.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"

#include <cmath>

namespace Korvella {

void SettlingVelocity::computeClassVelocities(const SedParameters& sedParameters) {
  classVelocities_.clear();
  for (std::size_t i = 0; i < sedParameters.getNumGrainClasses(); ++i)
    classVelocities_.push_back(getSettlingVelocity(sedParameters.getGrainDiameter(i),
                                                   sedParameters.getS_Minus_1(), i,
                                                   sedParameters));
}

SVVanRijn::SVVanRijn(const SedParameters& sedParameters) {
  computeClassVelocities(sedParameters);
}

double SVVanRijn::getSettlingVelocity(double d, double sMinusOne, std::size_t,
                                      const SedParameters&) const {
  const double g = getSettings().gravity;
  const double nu = getSettings().viscosity;
  if (d < 1e-4) return sMinusOne * g * d * d / (18.0 * nu);
  if (d < 0.001)
    return (10.0 * nu / d) * (std::sqrt(1.0 + 0.01 * sMinusOne * g * d * d * d / (nu * nu)) - 1.0);
  return 1.1 * std::sqrt(sMinusOne * g * d);
}

SVWuWang::SVWuWang(const SedParameters& sedParameters, double shapeFactor)
    : m_(53.5 * std::exp(-0.65 * shapeFactor)),
      n_(5.6 * std::exp(-2.5 * shapeFactor)),
      exponent_(0.7 + 0.9 * shapeFactor) {
  computeClassVelocities(sedParameters);
}

double SVWuWang::getSettlingVelocity(double d, double, std::size_t classIndex,
                                     const SedParameters& sedParameters) const {
  const double nu = getSettings().viscosity;
  const double dStar = sedParameters.getDimensionlessDiameter(classIndex);
  const double inner = std::pow(4.0 * n_ * dStar * dStar * dStar / (3.0 * m_ * m_), 1.0 / exponent_);
  return (m_ * nu / (n_ * d)) * std::pow(std::sqrt(0.25 + inner) - 0.5, exponent_);
}

SVZhang::SVZhang(const SedParameters& sedParameters) { computeClassVelocities(sedParameters); }

double SVZhang::getSettlingVelocity(double d, double sMinusOne, std::size_t,
                                    const SedParameters&) const {
  const double viscousTerm = 13.95 * getSettings().viscosity / d;
  return std::sqrt(viscousTerm * viscousTerm + 1.09 * sMinusOne * getSettings().gravity * d) -
         viscousTerm;
}

SVUser::SVUser(const SedParameters& sedParameters) { computeClassVelocities(sedParameters); }

double SVUser::getSettlingVelocity(double, double, std::size_t classIndex,
                                   const SedParameters& sedParameters) const {
  return sedParameters.getUserSettlingVelocity(classIndex) / 1000.0;
}

double NBCVanRijn::getNearBedConcentration(const NearBedState& s) const {
  if (s.tauCrit <= 0.0) return 0.0;
  const double transportStage = (s.tau - s.tauCrit) / s.tauCrit;
  if (transportStage < 0.0) return 0.0;
  return 0.015 * s.d * std::pow(transportStage, 1.5) / (std::pow(s.dStar, 0.3) * s.refHeight);
}

double NBCZyserman::getNearBedConcentration(const NearBedState& s) const {
  const double thetaGrain =
      s.stressFactor * s.tau / (getSettings().gravity * s.d * (s.rhoS - s.rhoW));
  if (thetaGrain <= s.tauCrit) return 0.0;
  const double f = std::pow(thetaGrain - s.tauCrit, 1.75);
  return 0.331 * f / (1.0 + 0.72 * f);
}

double NBCConstantFactor::getNearBedConcentration(const NearBedState& s) const {
  return s.concentration * s.constantFactor;
}

double ACLin::getAdaptationCoefficient(double rouseNumber) const {
  KORVMD_ASSERT(rouseNumber > 0, "rouse number has a problem: " + KORVtools::toString(rouseNumber) +
                                     ", which leads to failure due to log of negative or "
                                     "infinite number.");
  return 0.55 * std::log(rouseNumber) + 3.25;
}

std::unique_ptr<SettlingVelocity> createSettlingVelocity(const std::string& keyword,
                                                         const SedParameters& sedParameters,
                                                         double shapeFactor) {
  if (keyword == "vanrijn") return std::make_unique<SVVanRijn>(sedParameters);
  if (keyword == "wuwang") return std::make_unique<SVWuWang>(sedParameters, shapeFactor);
  if (keyword == "zhang") return std::make_unique<SVZhang>(sedParameters);
  if (keyword == "user_defined_settling_velocities") {
    if (sedParameters.getUserSettlingVelocities().size() < sedParameters.getNumGrainClasses()) {
      getMessageReporter().report(
          1, "The settling velocities 'user_defined_settling_velocities' need one value per "
             "grain class: " +
                 std::to_string(sedParameters.getUserSettlingVelocities().size()) + " values for " +
                 std::to_string(sedParameters.getNumGrainClasses()) + " grain classes.");
      return nullptr;
    }
    return std::make_unique<SVUser>(sedParameters);
  }
  getMessageReporter().report(
      1, "The settling velocity '" + keyword + "' is unknown. Program cannot continue.");
  return nullptr;
}

std::unique_ptr<NearBedConcentration> createNearBedConcentration(const std::string& keyword) {
  if (keyword == "vanrijn") return std::make_unique<NBCVanRijn>();
  if (keyword == "zyserman") return std::make_unique<NBCZyserman>();
  if (keyword == "constant_factor") return std::make_unique<NBCConstantFactor>();
  getMessageReporter().report(
      1, "The concentration type '" + keyword + "' is unknown. Program cannot continue.");
  return nullptr;
}

std::unique_ptr<AdaptationCoefficient> createAdaptationCoefficient(const std::string& type) {
  const std::string lower = KORVtools::toLowerCase(type);
  if (type == "none" || lower == "lin") return std::make_unique<ACLin>();
  if (lower == "minhduc")
    getMessageReporter().report(1, "The adaptation type '" + type +
                                       "' is not implemented. Please choose 'lin' or 'none'.");
  else
    getMessageReporter().report(1, "The adaptation type '" + type +
                                       "' is unknown. Please choose 'lin' or 'none'.");
  return nullptr;
}

}  // namespace Korvella
