/*
 * Provides critical Shields values in two ways: a table with one value per grain class, filled at
 * creation and read by getValue, and a curve look-up by diameter in getThetaCritical. The table
 * uses the density passed to createForGrainClasses, the look-up that of quartz, so the two can
 * differ for the same grain.
 */
#include "KORVcore/ThetaCritical.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"
#include "physics/Shields.h"

namespace Korvella {

namespace {

// D* per metre of diameter with the settings' gravity and viscosity.
double dStarFactor(double relativeDensityMinusOne) {
  // Gravity and viscosity are read when an object is created; later changes to the settings do not
  // reach its stored factor or values.
  const Settings& settings = getSettings();
  return physics::dimensionlessDiameterFactor(relativeDensityMinusOne * settings.gravity,
                                              settings.viscosity);
}

// The relative submerged density of quartz, fixed for the objects' own curve look-ups.
const double quartzSMinusOne = 1.65;

}  // namespace

double thetaCriticalVanRijn(double dStar) { return physics::vanRijnCriticalShields(dStar); }

double thetaCriticalYalin(double dStar) { return physics::yalinCriticalShields(dStar); }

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
  KORV_ASSERT(!diametersMm.empty(), "KORVcore/ThetaCritical", "vec.size() > 0");
  const double factor = dStarFactor(relativeDensityMinusOne);
  std::vector<double> values;
  for (double diameterMm : diametersMm) {
    // The factor is per metre and the diameters are in millimetres: 2 mm enters as 0.002 m.
    const double dStar = factor * diameterMm / 1000.0;
    if (method == vanRijnMethod) values.push_back(thetaCriticalVanRijn(dStar) * multiplier);
    if (method == yalinMethod) values.push_back(thetaCriticalYalin(dStar) * multiplier);
  }
  // The values already contain the multiplier; it is stored again for getThetaCritical, which
  // applies it to its own look-ups.
  return std::make_unique<ThetaCritical>(multiplier, false, std::move(values), method);
}

double ThetaCritical::getThetaCritical(const double& d) const {
  if (vanRijn_) return thetaCriticalVanRijn(dStarFactor_ * d) * multiplier_;
  if (yalin_) return thetaCriticalYalin(dStarFactor_ * d) * multiplier_;
  // Constant objects end here too: the values given by the user are not consulted, only getValue
  // and getValues return them.
  return 0.047;
}

double ThetaCritical::getValue(std::size_t classIndex) const {
  // Also catches an object whose method named neither curve, since its table is empty and every
  // index fails.
  KORV_ASSERT(classIndex < values_.size(), "KORVcore/ThetaCritical",
              "There is no critical Shields value for grain class " + std::to_string(classIndex) +
                  " (" + std::to_string(values_.size()) + " values, method " + method_ + ").");
  return values_[classIndex];
}

}  // namespace Korvella
