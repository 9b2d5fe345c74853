#include "KORVroot/TransportCapacity.h"

#include "KORVcore/MessageReporter.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/TransportAshidaMichiue.h"
#include "KORVroot/TransportEngelundHansen.h"
#include "KORVroot/TransportMPM.h"
#include "KORVroot/TransportMPMH.h"
#include "KORVroot/TransportMPMMulti.h"
#include "KORVroot/TransportParker.h"
#include "KORVroot/TransportPower.h"
#include "KORVroot/TransportRickenmann.h"
#include "KORVroot/TransportSmartJaeggi.h"
#include "KORVroot/TransportSmartJaeggiMulti.h"
#include "KORVroot/TransportVanRijn.h"
#include "KORVroot/TransportWilcockCrowe.h"
#include "KORVroot/TransportWu.h"
#include "KorvException.h"

#include <functional>
#include <sstream>
#include <utility>

namespace Korvella {

namespace {

const char* const interfaceMisuse =
    "The interface function 'modifyThetaCritical' may never be called! Please contact the "
    "developers.";

// The FORMULA block's hiding_exponent when it was given (above -1e10), else the formula's
// default.
double hidingExponentOr(const SedParameters& p, double fallback) {
  return p.hidingExponent > -1e10 ? p.hidingExponent : fallback;
}

using Maker = std::function<std::unique_ptr<TransportCapacity>(const SedParameters&)>;

// A formula: its name, its maker and the grain diameters [mm] of the data it was fitted to
// (0 and 0 where the user's coefficients make it).
struct Formula {
  std::string name;
  Maker make;
  double smallest, largest;
};

const std::vector<Formula>& formulaTable() {
  static const std::vector<Formula> table = {
      {"mpm_multi", [](auto& p) { return std::make_unique<TransportMPMMulti>(p); }, 0.4, 29.0},
      {"ashidamichiue", [](auto& p) { return std::make_unique<TransportAshidaMichiue>(p); }, 0.3,
       7.0},
      {"parker",
       [](auto& p) { return std::make_unique<TransportParker>(p, hidingExponentOr(p, -0.0951)); },
       2.0, 250.0},
      {"wilcockcrowe", [](auto& p) { return std::make_unique<TransportWilcockCrowe>(p); }, 0.5,
       64.0},
      {"mpmh", [](auto& p) { return std::make_unique<TransportMPMH>(p, hidingExponentOr(p, -1e10)); },
       0.4, 29.0},
      {"power_law",
       [](auto& p) { return std::make_unique<TransportPower>(p, p.powerLawA, p.powerLawB); }, 0.0,
       0.0},
      {"mpm", [](auto& p) { return std::make_unique<TransportMPM>(p); }, 0.4, 29.0},
      {"engelundhansen", [](auto& p) { return std::make_unique<TransportEngelundHansen>(p); },
       0.15, 5.0},
      {"rickenmann", [](auto& p) { return std::make_unique<TransportRickenmann>(p); }, 0.4, 29.0},
      {"vanrijn", [](auto& p) { return std::make_unique<TransportVanRijn>(p); }, 0.2, 2.0},
      {"smartjaeggi", [](auto& p) { return std::make_unique<TransportSmartJaeggi>(p); }, 0.4,
       29.0},
      {"smartjaeggi_multi", [](auto& p) { return std::make_unique<TransportSmartJaeggiMulti>(p); },
       0.4, 29.0},
      {"wu", [](auto& p) { return std::make_unique<TransportWu>(p, hidingExponentOr(p, -0.6)); },
       0.062, 128.0},
  };
  return table;
}

}  // namespace

void ThetaCriticalModificationInterface::prepare(ChainElementInterface&) {
  getMessageReporter().report(1, interfaceMisuse);
}
void ThetaCriticalModificationInterface::update(PlaneElementInterface&) {
  getMessageReporter().report(1, interfaceMisuse);
}
void ThetaCriticalModificationInterface::modifyThetaCritical(ChainElementInterface&, double,
                                                             double&) {
  getMessageReporter().report(1, interfaceMisuse);
}
void ThetaCriticalModificationInterface::modifyThetaCritical(PlaneElementInterface&, std::size_t,
                                                             double&, double&) {
  getMessageReporter().report(1, interfaceMisuse);
}
void ThetaCriticalModificationInterface::modifyTauCritical(PlaneElementInterface&, double&, double&) {}

const std::vector<std::string>& TransportCapacity::formulaNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Formula& entry : formulaTable()) list.push_back(entry.name);
    return list;
  }();
  return names;
}

std::unique_ptr<TransportCapacity> TransportCapacity::create(const std::string& name,
                                                             const SedParameters& sedParameters) {
  for (const Formula& entry : formulaTable())
    if (entry.name == name) return entry.make(sedParameters);
  getMessageReporter().report(1, "Unknown transport formula: " + name);
  return nullptr;
}

void TransportCapacity::warnOfDiametersOutsideRange(const std::string& name, const SedParameters& sedParameters) {
  for (const Formula& entry : formulaTable()) {
    if (entry.name != name || !(entry.largest > 0.0)) continue;
    for (std::size_t i = 0; i < sedParameters.getNumGrainClasses(); ++i) {
      const double d = sedParameters.getGrainDiameter(i) * 1000.0;
      if (d >= entry.smallest && d <= entry.largest) continue;
      std::ostringstream text;
      text << "The grain class " << i + 1 << " of " << d << " mm lies outside the grain sizes of the bed-load "
           << "formula '" << name << "' (" << entry.smallest << " to " << entry.largest << " mm).";
      if (d * 1000.0 >= entry.smallest && d * 1000.0 <= entry.largest)
        text << " GRAIN_CLASS takes its diameters in mm: " << d << " reads as " << d * 1000.0 << " micrometres.";
      getMessageReporter().report(2, text.str());
    }
  }
}

TransportCapacity::TransportCapacity(const SedParameters& sedParameters)
    : sedParameters_(sedParameters) {
  KORV_ASSERT(sedParameters_.getNumGrainClasses() > 0, "KORVroot/TransportCapacity",
              "sedParameters_->getNumGrainClasses() > 0");
}

void TransportCapacity::prepareModifiers(ChainElementInterface& element, const SoilDescription&,
                                         const std::vector<double>&) {
  prepareEachModifier(element);
}

PlaneMixtureValues TransportCapacity::updateModifiers(PlaneElementInterface& element, const GrainMixture&,
                                                      const HydraulicData&) const {
  updateEachModifier(element);
  return {};
}

void TransportCapacity::prepareEachModifier(ChainElementInterface& element) {
  for (ThetaCriticalModificationInterface* modifier : modifiers_) modifier->prepare(element);
}

void TransportCapacity::updateEachModifier(PlaneElementInterface& element) const {
  for (ThetaCriticalModificationInterface* modifier : modifiers_) modifier->update(element);
}

double TransportCapacity::modifiedChain(ChainElementInterface& element, double bedSlope,
                                        double thetaCritical) const {
  for (ThetaCriticalModificationInterface* modifier : modifiers_)
    modifier->modifyThetaCritical(element, bedSlope, thetaCritical);
  return thetaCritical;
}

double TransportCapacity::modifiedPlane(PlaneElementInterface& element, std::size_t classIndex,
                                        double thetaCritical, double& theta) const {
  for (ThetaCriticalModificationInterface* modifier : modifiers_)
    modifier->modifyThetaCritical(element, classIndex, thetaCritical, theta);
  return thetaCritical;
}

void TransportCapacity::requireSingleGrainClass(const char* message) const {
  if (sedParameters_.getNumGrainClasses() > 1) getMessageReporter().report(1, message);
}

double TransportCapacity::diameter(std::size_t classIndex) const {
  return sedParameters_.getGrainDiameter(classIndex);
}

}  // namespace Korvella
