/*
 * Collects one element's hydraulics, stored concentration and bed composition into a snapshot and
 * supplies the formulas that the concrete exchange rates share. exchangeStateOf fills the
 * snapshot, and a subclass's computeExchange works from it with the helpers here. The face variant
 * adjusts its own copy of the state and passes it to the same virtual computeExchange. None of the
 * methods here changes a member.
 */
#include "KORVchain/suspension/KCExchangeRate.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

ExchangeState exchangeStateOf(const Element& element, std::size_t k, double thetaCritical) {
  ExchangeState state;
  const ConsVar& hydraulics = element.consVar_;
  state.area = hydraulics.area_;
  state.areaNew = hydraulics.areaNew_;
  state.discharge = hydraulics.discharge_;
  state.dischargeNew = hydraulics.dischargeNew_;
  state.areaOld = element.susp_.areaOld_;
  state.concentration = element.susp_.classC_[k];
  state.upstreamDischarge = element.getEdge(0)->tmpVar_.massFlux_;
  state.downstreamDischarge = element.getEdge(1)->tmpVar_.massFlux_;
  CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  state.waterLevel = tables.waterLevel_;
  state.groundLevel = section.getGroundLevel();
  state.meanDepth = tables.meanDepth_;
  for (const CrossSectionSlice* slice : section.getBottomSlices())
    state.bedPerimeter += slice->getWettedPerimeter(tables.waterLevel_);
  state.bedFormFactor = section.bedFormFactor_;
  state.thetaCritical = thetaCritical;
  double widths = 0.0;
  for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
    const SoilDescription& soil = section.getSoil(s);
    // Skipped soils add nothing to widths either, so they do not dilute the means. Weights 6 and 4
    // with fractions 0.5 and 0.25 give (3 + 1) / 10 = 0.4.
    if (!soil.isActive() || soil.getWeight() <= 0.0 || soil.controlVolume_ == nullptr) continue;
    const double b = soil.getWeight();
    widths += b;
    state.bedFraction += b * soil.controlVolume_->getMixture()[k];
    state.d90 += b * soil.controlVolume_->getD90();
  }
  // Without a contributing soil the division would be 0 / 0.
  if (widths > 0.0) {
    state.bedFraction /= widths;
    state.d90 /= widths;
  }
  // Captures tables by reference: the state must not outlive them, and a later call sees their
  // values at that time, unlike the numbers copied above.
  state.frictionFactor = [&tables](double R) {
    return tables.getChezyFactor(tables.meanFriction_, R);
  };
  state.sectionName = section.getSectionName();
  state.elementIndex = element.getInternIdx();
  return state;
}

double ExchangeRate::computeFaceExchange(std::size_t k, double diameter, ExchangeState state,
                                         double faceConcentration,
                                         Korvella::ChainElementInterface& element,
                                         double bedSlope, double dt,
                                         const Korvella::SedParameters& sedParameters,
                                         double minWaterDepth, double& transportFactor) const {
  state.concentration = faceConcentration;
  // Equal areas mark the face value as already referring to the current area, so a correction by
  // their ratio is a factor of 1.
  state.areaOld = state.area;
  // Has to run before computeExchange, which takes theta_c from the state; the modifiers apply in
  // the order they were added.
  for (Korvella::ThetaCriticalModificationInterface* modifier : modifiers_)
    modifier->modifyThetaCritical(element, bedSlope, state.thetaCritical);
  return computeExchange(k, diameter, state, dt, sedParameters, minWaterDepth, transportFactor);
}

bool ExchangeRate::exchanges(const ExchangeState& state) {
  if (state.area == 0.0 || state.areaNew == 0.0) return false;
  // Equal signs or a zero pass: 5 and 2 give 10, 5 and 0 give 0, but 5 and -2 give -10 and rule
  // the exchange out.
  return state.upstreamDischarge * state.downstreamDischarge >= 0.0;
}

// Sediment must not be lighter than water, since pow of a negative base with this exponent is NaN.
// Densities 2650 and 1000, g = 9.81, nu = 1e-6 and d = 0.0002 give about 5.05.
double ExchangeRate::dimensionlessDiameter(double diameter,
                                           const Korvella::SedParameters& p) const {
  const Korvella::Settings& settings = Korvella::getSettings();
  const double nu = settings.viscosity;
  return std::pow((p.getSedimentDensity() / settings.density - 1.0) * settings.gravity /
                      (nu * nu),
                  0.3333) *
         diameter;
}

double ExchangeRate::referenceHeight(const ExchangeState& state) const {
  return Korvella::suspensionReferenceHeight(referenceHeightFactor_, state.meanDepth, state.d90);
}

double ExchangeRate::criticalShearStress(double diameter, const ExchangeState& state,
                                         const Korvella::SedParameters& p) const {
  return Korvella::criticalShearStress(state.thetaCritical, diameter, p.getSedimentDensity());
}

// Needs models_.nearBed to be set, as its default is null. The critical stress is derived from
// state.thetaCritical, so a slope correction made for a face takes effect here too.
double ExchangeRate::nearBedConcentration(double tau, std::size_t, double diameter,
                                          const ExchangeState& state, double concentration,
                                          const Korvella::SedParameters& p) const {
  Korvella::NearBedState nearBed;
  nearBed.tau = tau;
  nearBed.tauCrit = criticalShearStress(diameter, state, p);
  nearBed.dStar = dimensionlessDiameter(diameter, p);
  nearBed.d = diameter;
  nearBed.refHeight = referenceHeight(state);
  nearBed.rhoS = p.getSedimentDensity();
  nearBed.rhoW = Korvella::getSettings().density;
  nearBed.stressFactor = state.bedFormFactor;
  nearBed.concentration = concentration;
  nearBed.constantFactor = nearBedFactor_;
  return models_.nearBed->getNearBedConcentration(nearBed);
}

double ExchangeRate::pickupFactor(std::size_t k, const Korvella::SedParameters& p) const {
  const std::size_t gg = k;
  // With three factors, k may be 0 to 2.
  KORV_ASSERT(gg < p.getPickupFactors().size(), "KORVchain/suspension/KCExchangeRate",
              "This is a super error message.");
  return p.getPickupFactors()[gg];
}

}  // namespace KorvChain
