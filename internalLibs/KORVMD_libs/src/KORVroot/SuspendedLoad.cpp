/*
 * Supplies the exchangeable parts of the suspended-load calculation: settling velocity, near-bed
 * concentration and adaptation coefficient. The create functions turn an input keyword into the
 * matching object, or report an error and return null. The objects and the free functions at the
 * end add gravity, densities and viscosity and convert units, then leave the formulas themselves
 * to the physics functions. Settling-velocity objects fill a table per grain class while they are
 * built, so the SedParameters passed in must already hold its grain classes, and later changes to
 * them do not reach the table.
 */
#include "KORVroot/SuspendedLoad.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"
#include "physics/Shields.h"
#include "physics/Suspension.h"

#include <cmath>

namespace Korvella {

// Entry i belongs to grain class i. The index is passed along with the diameter because some
// models look up per-class values instead of using the diameter alone. Clearing first lets a
// repeated call replace the table rather than extend it.
void SettlingVelocity::computeClassVelocities(const SedParameters& sedParameters) {
  classVelocities_.clear();
  for (std::size_t i = 0; i < sedParameters.getNumGrainClasses(); ++i)
    classVelocities_.push_back(getSettlingVelocity(sedParameters.getGrainDiameter(i),
                                                   sedParameters.getS_Minus_1(), i,
                                                   sedParameters));
}

SVVanRijn::SVVanRijn(const SedParameters& sedParameters) {
  // Called here and not in a base constructor, because the virtual getSettlingVelocity reaches
  // this class's version only once its own constructor body runs.
  computeClassVelocities(sedParameters);
}

double SVVanRijn::getSettlingVelocity(double d, double sMinusOne, std::size_t,
                                      const SedParameters&) const {
  // The formula takes the reduced gravity (s - 1) g, for example 1.65 * 9.81 = 16.2 m/s2.
  return physics::vanRijnSettlingVelocity(d, sMinusOne * getSettings().gravity,
                                          getSettings().viscosity);
}

// The shape values are set in the initialiser list because computeClassVelocities, called in the
// body, already uses them.
SVWuWang::SVWuWang(const SedParameters& sedParameters, double shapeFactor)
    : shape_(physics::wuWangShape(shapeFactor)) {
  computeClassVelocities(sedParameters);
}

double SVWuWang::getSettlingVelocity(double d, double, std::size_t classIndex,
                                     const SedParameters& sedParameters) const {
  // D* comes from the stored table, which already contains s - 1, so that argument is not used.
  // The diameter and the class index must therefore describe the same class.
  return physics::wuWangSettlingVelocity(d, sedParameters.getDimensionlessDiameter(classIndex),
                                         getSettings().viscosity, shape_);
}

SVZhang::SVZhang(const SedParameters& sedParameters) { computeClassVelocities(sedParameters); }

double SVZhang::getSettlingVelocity(double d, double sMinusOne, std::size_t,
                                    const SedParameters&) const {
  return physics::zhangSettlingVelocity(d, sMinusOne * getSettings().gravity,
                                        getSettings().viscosity);
}

SVUser::SVUser(const SedParameters& sedParameters) { computeClassVelocities(sedParameters); }

double SVUser::getSettlingVelocity(double, double, std::size_t classIndex,
                                   const SedParameters& sedParameters) const {
  // The user's values are in mm/s: 25 becomes 0.025 m/s. Diameter and density have no influence
  // here.
  return sedParameters.getUserSettlingVelocity(classIndex) / 1000.0;
}

double NBCVanRijn::getNearBedConcentration(const NearBedState& s) const {
  // Guards the division below; without a positive critical stress no concentration is given.
  if (s.tauCrit <= 0.0) return 0.0;
  // The second argument is the relative excess stress: tau = 3 and tauCrit = 2 give 0.5. It is
  // negative while tau stays below tauCrit, and is passed on like that.
  return physics::vanRijnReferenceConcentration(s.d, (s.tau - s.tauCrit) / s.tauCrit, s.dStar,
                                                s.refHeight);
}

double NBCZyserman::getNearBedConcentration(const NearBedState& s) const {
  // Submerged specific weight of the grains: 9.81 * (2650 - 1000) is about 16187 N/m3.
  const double submergedWeight = getSettings().gravity * (s.rhoS - s.rhoW);
  // The stress factor reduces or scales the acting stress only; the critical stress below is used
  // as it is. The formula then gets the difference of the two Shields values, which is negative
  // below the threshold.
  const double thetaGrain = physics::shieldsParameter(s.stressFactor * s.tau, submergedWeight, s.d);
  const double thetaCritical = physics::shieldsParameter(s.tauCrit, submergedWeight, s.d);
  return physics::zysermanFredsoeConcentration(thetaGrain - thetaCritical);
}

double NBCConstantFactor::getNearBedConcentration(const NearBedState& s) const {
  // Uses no shear stress, so the result follows the given concentration even when the flow is too
  // weak to move grains.
  return s.concentration * s.constantFactor;
}

double ACLin::getAdaptationCoefficient(double rouseNumber) const {
  // The condition is written so that NaN fails it as well as zero and negative numbers.
  KORV_ASSERT(rouseNumber > 0, "KORVroot/SuspendedLoad",
              "rouse number has a problem: " + KORVtools::toString(rouseNumber) +
                  ", which leads to failure due to log of negative or "
                  "infinite number.");
  return physics::linAdaptationCoefficient(rouseNumber);
}

std::unique_ptr<SettlingVelocity> createSettlingVelocity(const std::string& keyword,
                                                         const SedParameters& sedParameters,
                                                         double shapeFactor) {
  // Keywords are compared exactly, in lower case; no conversion is done here.
  if (keyword == "vanrijn") return std::make_unique<SVVanRijn>(sedParameters);
  if (keyword == "wuwang") return std::make_unique<SVWuWang>(sedParameters, shapeFactor);
  if (keyword == "zhang") return std::make_unique<SVZhang>(sedParameters);
  if (keyword == "user_defined_settling_velocities") {
    // Checked before construction because the SVUser constructor reads one value for each class at
    // once. Two values for three classes are refused, while surplus values are ignored.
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
  // Both choices build the same object, so "none" does not mean a null result. "lin" is accepted
  // in any case, "none" only as written here.
  if (type == "none" || lower == "lin") return std::make_unique<ACLin>();
  if (lower == "minhduc")
    getMessageReporter().report(1, "The adaptation type '" + type +
                                       "' is not implemented. Please choose 'lin' or 'none'.");
  else
    getMessageReporter().report(1, "The adaptation type '" + type +
                                       "' is unknown. Please choose 'lin' or 'none'.");
  return nullptr;
}

double suspensionReferenceHeight(double depthFactor, double depth, double d90) {
  return physics::referenceHeight(depthFactor, depth, d90);
}

double criticalShearStress(double thetaCritical, double diameter, double sedimentDensity) {
  const Settings& settings = getSettings();
  // Shields' definition solved for the stress: a critical value of 0.047, a submerged weight of
  // 16187 N/m3 and a 1 mm grain give about 0.76 N/m2.
  return physics::criticalShearStress(thetaCritical, (sedimentDensity - settings.density) * settings.gravity,
                                      diameter);
}

double excessShearErosionRate(double tau, double tauCritical, double factorM, double factorN,
                              double sedimentDensity) {
  // Takes the full sediment density, not the submerged weight that the two neighbouring stress
  // functions work out.
  return physics::excessShearErosionRate(tau, tauCritical, factorM, factorN, sedimentDensity);
}

double depositionShearStress(double depth, double settlingVelocity, double concentration,
                             double speed, double timeFactor, double sedimentDensity) {
  const Settings& settings = getSettings();
  // The submerged weight goes first here, ahead of the depth, so the argument order differs from
  // this function's own parameter list.
  return physics::depositionShearStress((sedimentDensity - settings.density) * settings.gravity, depth,
                                        settlingVelocity, concentration, speed, timeFactor);
}

double shearStressDepositionRate(double tau, double tauDeposition, double settlingVelocity,
                                 double concentration) {
  return physics::shearStressDepositionRate(tau, tauDeposition, settlingVelocity, concentration);
}

}  // namespace Korvella
