/*
 * Builds a bed-load formula object from its keyword and gives the formulas their common handling
 * of the critical Shields value. One table holds names and makers, and both the name list and
 * create read it, so the two cannot differ. A formula object keeps a reference to the sediment
 * parameters and plain pointers to its modifiers, so both must outlive it. The modifiers are
 * prepared (1D) or updated (2D) for an element first; then a critical value runs through them one
 * after the other.
 */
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
  // The marker -1e10 itself counts as not given: with the fallback -0.0951 a stored -1e10 gives
  // -0.0951, a stored -0.6 gives -0.6.
  return p.hidingExponent > -1e10 ? p.hidingExponent : fallback;
}

using Maker = std::function<std::unique_ptr<TransportCapacity>(const SedParameters&)>;

// A formula: its name and its maker (the grain diameters it was fitted to are physics'
// BedloadGrainRanges.h).
struct Formula {
  std::string name;
  Maker make;
};

const std::vector<Formula>& formulaTable() {
  // Built on the first call, which the language makes thread-safe for a local static, and shared
  // from then on. The row of mpmh uses the marker -1e10 as its fallback, so a missing exponent
  // reaches that constructor still marked as missing.
  static const std::vector<Formula> table = {
      {"mpm_multi", [](auto& p) { return std::make_unique<TransportMPMMulti>(p); }},
      {"ashidamichiue", [](auto& p) { return std::make_unique<TransportAshidaMichiue>(p); }},
      {"parker",
       [](auto& p) { return std::make_unique<TransportParker>(p, hidingExponentOr(p, -0.0951)); }},
      {"wilcockcrowe", [](auto& p) { return std::make_unique<TransportWilcockCrowe>(p); }},
      {"mpmh", [](auto& p) { return std::make_unique<TransportMPMH>(p, hidingExponentOr(p, -1e10)); }},
      {"power_law",
       [](auto& p) { return std::make_unique<TransportPower>(p, p.powerLawA, p.powerLawB); }},
      {"mpm", [](auto& p) { return std::make_unique<TransportMPM>(p); }},
      {"engelundhansen", [](auto& p) { return std::make_unique<TransportEngelundHansen>(p); }},
      {"rickenmann", [](auto& p) { return std::make_unique<TransportRickenmann>(p); }},
      {"vanrijn", [](auto& p) { return std::make_unique<TransportVanRijn>(p); }},
      {"smartjaeggi", [](auto& p) { return std::make_unique<TransportSmartJaeggi>(p); }},
      {"smartjaeggi_multi", [](auto& p) { return std::make_unique<TransportSmartJaeggiMulti>(p); }},
      {"wu", [](auto& p) { return std::make_unique<TransportWu>(p, hidingExponentOr(p, -0.6)); }},
  };
  return table;
}

}  // namespace

// This default and the next three report an error instead of doing nothing, so a modifier has to
// override the calls of the dimension it serves, prepare or update included, even when it has
// nothing to set up.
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
// Silent, unlike the defaults above: a modifier that does not act on stresses needs no override.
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

TransportCapacity::TransportCapacity(const SedParameters& sedParameters)
    : sedParameters_(sedParameters) {
  // Without a grain class there would be no diameter to compute a capacity with.
  KORV_ASSERT(sedParameters_.getNumGrainClasses() > 0, "KORVroot/TransportCapacity",
              "sedParameters_->getNumGrainClasses() > 0");
}

// Soil and Shields values go unused here. An override that needs them has to call
// prepareEachModifier itself, or the modifiers stay unprepared.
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

// Works on a copy, so the caller's value stays as it was, and each modifier gets the result of the
// one before. The order counts: 0.047 times 0.9 and then plus 0.01 gives 0.0523, adding first
// gives 0.0513. An empty list returns the value unchanged.
double TransportCapacity::modifiedChain(ChainElementInterface& element, double bedSlope,
                                        double thetaCritical) const {
  for (ThetaCriticalModificationInterface* modifier : modifiers_)
    modifier->modifyThetaCritical(element, bedSlope, thetaCritical);
  return thetaCritical;
}

// The two results leave by different ways: the critical value is a copy that is returned, while
// theta is a reference, so a change lands in the variable that was passed in.
double TransportCapacity::modifiedPlane(PlaneElementInterface& element, std::size_t classIndex,
                                        double thetaCritical, double& theta) const {
  for (ThetaCriticalModificationInterface* modifier : modifiers_)
    modifier->modifyThetaCritical(element, classIndex, thetaCritical, theta);
  return thetaCritical;
}

// The base constructor has already asserted at least one class, so passing this check means
// exactly one.
void TransportCapacity::requireSingleGrainClass(const char* message) const {
  if (sedParameters_.getNumGrainClasses() > 1) getMessageReporter().report(1, message);
}

double TransportCapacity::diameter(std::size_t classIndex) const {
  return sedParameters_.getGrainDiameter(classIndex);
}

}  // namespace Korvella
