/*
 * Keeps the sediment constants and the values derived from them in step, so that the formulas can
 * read both without recomputing. Each setter stores its input and at once refreshes what depends
 * on it. Density and grain classes both feed the D* table, so either setter rebuilds it. The
 * per-class lists are checked against the grain classes present at that moment, so the classes
 * must be set first.
 */
#include "KORVroot/SedParameters.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVroot/RetentionCurve.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

SedParameters::SedParameters() = default;
// Defined here, where RetentionCurve is a complete type, because the unique_ptr member must be
// able to delete it; the header only forward-declares the class.
SedParameters::~SedParameters() = default;

double SedParameters::getGrainDiameter(std::size_t classIndex) const {
  return grainClasses_[classIndex].getDiameter();
}

ControlVolumeKind SedParameters::getBedloadContrVolKind(const std::string& name) const {
  const std::string upper = KORVtools::toUpperCase(name);
  if (upper == "D90") return ControlVolumeKind::D90;
  if (upper == "BORAH") return ControlVolumeKind::Borah;
  return ControlVolumeKind::Constant;
}

void SedParameters::setSedimentDensity(double density) {
  density_ = density;
  // With water at 1000 kg/m3, a density of 2650 gives s = 2.65 and s - 1 = 1.65.
  relativeDensity_ = density / getSettings().density;
  sMinusOne_ = relativeDensity_ - 1.0;
  computeDimensionlessDiameters();
}

void SedParameters::setPorosity(double porosity) {
  porosity_ = porosity;
  oneMinusPorosity_ = 1.0 - porosity;
}

void SedParameters::setAngleOfRepose(double degrees) {
  angleOfRepose_ = degrees;
  angleOfReposeRad_ = degrees * 3.141592654 / 180.0;
  tanAngleOfRepose_ = std::tan(angleOfReposeRad_);
  sinAngleOfRepose_ = std::sin(angleOfReposeRad_);
}

void SedParameters::setD90D30(double d90Mm, double d30Mm) {
  // The d90 is kept in mm even when no ratio can be formed, unlike the class diameters, which are
  // stored in m.
  formulaD90_ = d90Mm;
  d90D30Ratio_ = d90Mm > 0.0 && d30Mm > 0.0 ? d90Mm / d30Mm : -1.0;
}

void SedParameters::setHidingReference(const std::string& name) {
  hidingReference_ = name == "geometric" ? HidingReference::Geometric
                     : name == "mean"    ? HidingReference::Mean
                     : name == "median"  ? HidingReference::Median
                     : name == "fraction" ? HidingReference::Fraction
                                          : HidingReference::None;
  if (hidingReference_ == HidingReference::None)
    getMessageReporter().report(
        1, "No reference 'theta_critical_hiding' has been defined in the FORMULA block!");
}

void SedParameters::setGrainClasses(const std::vector<double>& diametersMm) {
  grainClasses_.clear();
  for (double diameterMm : diametersMm) grainClasses_.emplace_back(diameterMm / 1000.0);
  // The bounds are computed over the whole list, so this runs after the last class is added.
  GrainClass::computeClassBounds(grainClasses_);
  computeDimensionlessDiameters();
}

void SedParameters::computeDimensionlessDiameters() {
  const Settings& settings = getSettings();
  // With s - 1 = 1.65, g = 9.81 and nu = 1e-6 the factor is about 25300 per metre, so a 1 mm grain
  // gets D* of about 25.3.
  dStarFactor_ =
      std::cbrt(sMinusOne_ * settings.gravity / (settings.viscosity * settings.viscosity));
  dStar_.clear();
  for (const GrainClass& grainClass : grainClasses_)
    dStar_.push_back(grainClass.getDiameter() * dStarFactor_);
}

bool SedParameters::coversGrainClasses(const std::vector<double>& list, const char* what) const {
  // Surplus entries are accepted: three values for two classes pass, one value does not. When a
  // list is refused, the caller keeps the list it had before.
  if (list.size() >= grainClasses_.size()) return true;
  getMessageReporter().report(1, std::string("The list '") + what + "' holds " +
                                     std::to_string(list.size()) + " values, but " +
                                     std::to_string(grainClasses_.size()) +
                                     " grain classes are defined: give one value per class.");
  return false;
}

void SedParameters::setPickupFactors(const std::vector<double>& factors) {
  if (coversGrainClasses(factors, "pickup_factors")) pickupFactors_ = factors;
}

void SedParameters::setUserSettlingVelocities(const std::vector<double>& velocitiesMmPerS) {
  if (coversGrainClasses(velocitiesMmPerS, "settling_velocities"))
    settlingVelocities_ = velocitiesMmPerS;
}

void SedParameters::setRetentionCurve(std::unique_ptr<RetentionCurve> curve) {
  retentionCurve_ = std::move(curve);
}

double SedParameters::getUserSettlingVelocity(std::size_t classIndex) const {
  const std::size_t gg = classIndex;
  KORV_ASSERT(gg < settlingVelocities_.size(), "KORVroot/SedParameters",
              "Grain fraction does not correspond to a settling velocity.");
  return settlingVelocities_[gg];
}

}  // namespace Korvella
