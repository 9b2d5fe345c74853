/*
 * Computes the pickup and deposition rates of one grain class in one cell. The concentration-based
 * kind relies on scratch values: the shear velocity has to be set first, then the entrainment
 * concentration and Rouse number are computed for a class, and its rates read them. Since these
 * values are overwritten by the next class, one class must be finished before another begins. The
 * shear-stress kind ignores them in its rates and derives its stresses from the cell's speed and
 * friction at each call.
 */
#include "KORVplane/suspension/KPExchangeRate.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/suspension/KPExchangeRate";

CellSediment& sedimentOf(const Element& cell) {
  KORV_ASSERT(cell.getSediment() != nullptr, unit, "element->getSediment() != nullptr");
  return *cell.getSediment();
}

// Each corner node asked for must carry a sediment element; one without it stops the run.
const Korvella::BedloadContrVol& controlVolumeOf(const Element& cell, std::size_t corner) {
  const ElementV* element = cell.getNode(corner).getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "node->getSedimentElement() != nullptr");
  return element->getControlVolume();
}

}  // namespace

ExchangeRate::ExchangeRate(const SedParameters& parameters, const ExchangeLaws& laws, double referenceHeightFactor,
                           bool thetaCriticalFromBedload)
    : sedParameters_(parameters), laws_(laws), referenceHeightFactor_(referenceHeightFactor),
      thetaCriticalFromBedload_(thetaCriticalFromBedload) {}

double ExchangeRate::getSettlingVelocity(std::size_t k) const { return laws_.settling->getClassVelocities().at(k); }

double ExchangeRate::computeTransportTypeFactor(Element& cell, std::size_t k) const {
  const double factor = sedParameters_.useTransportTypeFactor_
                            ? laws_.transportType->computeFactor(shearVelocity_, getSettlingVelocity(k))
                            : 1.0;
  const Slice<double>& factors = sedimentOf(cell).transportTypeFactor_;
  KORV_ASSERT(k < factors.size(), unit, "Index too high.");
  // The slice gives writable elements even through a const reference, so this const method still
  // stores the factor in the cell's sediment. A class beyond the list is fatal.
  factors[k] = factor;
  return factor;
}

void ExchangeRate::computeMixtureValues(std::size_t k, double& fraction, double& d90, const Element& cell) const {
  // Corner 0 alone decides whether there is a single class; the other corners are not looked at in
  // that case.
  if (controlVolumeOf(cell, 0).getMixture().size() <= 1) {
    d90 = sedParameters_.getGrainDiameter(0);
    fraction = 1.0;
    return;
  }
  fraction = 0.0;
  d90 = 0.0;
  const std::size_t corners = cell.getNumNodes();
  // Plain means with equal weight per corner: fractions 0.2, 0.3, 0.3 and 0.4 give 0.3. The d90 is
  // the mean of the corners' diameters, not that of a merged mixture.
  for (std::size_t c = 0; c < corners; ++c) {
    const Korvella::GrainMixture& mixture = controlVolumeOf(cell, c).getMixture();
    fraction += mixture[k];
    d90 += mixture.getCharacteristicDiameter(0.9);
  }
  fraction /= static_cast<double>(corners);
  d90 /= static_cast<double>(corners);
}

// Takes both stresses as arguments because the two kinds of rate derive them differently. d90
// enters through the reference height alone; the grain itself is described by the diameter of
// class k.
double ExchangeRate::nearBedConcentration(double tau, double tauCritical, std::size_t k, double d90,
                                          double depth) const {
  Korvella::NearBedState state;
  state.tau = tau;
  state.tauCrit = tauCritical;
  state.dStar = sedParameters_.getDimensionlessDiameter(k);
  state.d = sedParameters_.getGrainDiameter(k);
  state.refHeight = Korvella::suspensionReferenceHeight(referenceHeightFactor_, depth, d90);
  state.rhoS = sedParameters_.getSedimentDensity();
  state.rhoW = 1000.0;
  state.stressFactor = 1.0;
  state.concentration = 0.0;
  state.constantFactor = 1.0;
  return laws_.nearBed->getNearBedConcentration(state);
}

void ExchangeRate::computeEntrainmentConcentration(double d90, double d, Element& cell, std::size_t k) {
  // Reset first, so that the early returns below leave zero pickup and not the value of the class
  // computed before.
  Cek_ = 0.0;
  if (cell.startState().speed() < 1e-15) return;
  // With a density of 1000 and u* = 0.05 this gives 2.5 N/m2.
  double tau = Korvella::getSettings().density * shearVelocity_ * shearVelocity_;
  CellSediment& sediment = sedimentOf(cell);
  const double rhoS = sedParameters_.getSedimentDensity();
  double tauCrit = 0.0;
  if (thetaCriticalFromBedload_) {
    KORV_ASSERT(k < sediment.criticalShields_.size(), unit, "Index too high.");
    tauCrit = Korvella::criticalShearStress(sediment.criticalShields_[k], d, rhoS);
  } else {
    tauCrit = Korvella::criticalShearStress(sediment.getThetaCritical().getValue(k), d, rhoS);
    // The modifiers run in the order they were added, each working on the tauCrit left by the one
    // before. Each is updated with this cell's sediment first, as the same modifier may serve
    // other cells. They are skipped when the critical value comes from the bed load.
    for (Korvella::ThetaCriticalModificationInterface* modifier : modifiers_) {
      modifier->update(sediment);
      modifier->modifyTauCritical(sediment, tauCrit, tau);
    }
    KORV_ASSERT(tauCrit >= 0.0, unit, "tauCrit >= 0.0");
  }
  // Equal stresses, and a NaN in either, leave the concentration at 0.
  if (!(tau > tauCrit)) return;
  Cek_ = nearBedConcentration(tau, tauCrit, k, d90, cell.consVar_.h_);
  KORV_ASSERT(Cek_ >= 0.0, unit, "Error: A negative entrainment concentration has been calculated for Suspension. ");
}

void ExchangeRate::computeRouseNumber(std::size_t k) {
  const double w = getSettlingVelocity(k);
  rouseNumber_ = shearVelocity_ == 0.0 ? w * 10000.0 : w / (0.4 * std::fabs(shearVelocity_));
}

// Cek_ carries no class index: it must come from computeEntrainmentConcentration for this same k.
double ERNormal::erosionRate(std::size_t k, double transportTypeFactor, double fraction) const {
  return getSettlingVelocity(k) * transportTypeFactor * fraction * Cek_;
}

double ERNormal::depositionRate(std::size_t k, double concentration) const {
  // rouseNumber_ must likewise belong to class k. The order of the arguments matters: std::max
  // returns its first one, 0, if the coefficient is NaN.
  const double alpha = std::max(0.0, laws_.adaptation->getAdaptationCoefficient(rouseNumber_));
  return alpha * getSettlingVelocity(k) * concentration;
}

// The cell is kept by reference and read at every rate call, so it must outlive this object, and
// the object serves that cell alone.
ERCalibrate::ERCalibrate(double tk, double factorM, double factorN, const SedParameters& parameters,
                         const ExchangeLaws& laws, double referenceHeightFactor, bool thetaCriticalFromBedload,
                         const Element& cell, bool useReferenceConcentration, double refConcFactor)
    : ExchangeRate(parameters, laws, referenceHeightFactor, thetaCriticalFromBedload), tk_(tk), factorM_(factorM),
      factorN_(factorN), cell_(cell), useReferenceConcentration_(useReferenceConcentration),
      refConcFactor_(refConcFactor) {}

// Independent of setShearVelocity: speed 1 and friction coefficient 20 give u = 0.05 and, at
// density 1000, a stress of 2.5 N/m2.
double ERCalibrate::bedShearStress() const {
  const double u = cell_.startState().speed() / cell_.getFrictionCoefficient();
  return Korvella::getSettings().density * u * u;
}

// Taken from the cell's own Shields value even when thetaCriticalFromBedload_ is set.
double ERCalibrate::ownCriticalShearStress(std::size_t k) const {
  return Korvella::criticalShearStress(sedimentOf(cell_).getThetaCritical().getValue(k),
                                       sedParameters_.getGrainDiameter(k), sedParameters_.getSedimentDensity());
}

double ERCalibrate::erosionRate(std::size_t k, double transportTypeFactor, double fraction) const {
  const double rate = Korvella::excessShearErosionRate(bedShearStress(), ownCriticalShearStress(k), factorM_, factorN_,
                                                       sedParameters_.getSedimentDensity()) *
                      fraction * transportTypeFactor;
  // Infinity is tested separately because it would pass the check for a non-negative rate; a NaN
  // fails that second check.
  KORV_ASSERT(!std::isinf(rate), unit, " erosionRate not defined due to division by zero! ");
  KORV_ASSERT(rate >= 0.0, unit, "erosionRate must be positive, erosionRate = " + std::to_string(rate));
  return rate;
}

double ERCalibrate::depositionRate(std::size_t k, double) const {
  const double tau = bedShearStress();
  const double w = getSettlingVelocity(k);
  // Reads the new level, so the result depends on how far the caller has already updated this
  // class in the step.
  const double cNew = cell_.getSuspendedState()->getGrainConcentrationNew(k);
  const double rhoS = sedParameters_.getSedimentDensity();
  double cD = cNew;
  if (useReferenceConcentration_) {
    double fraction = 1.0;
    double d90 = 0.0;
    computeMixtureValues(k, fraction, d90, cell_);
    // The reference value replaces only the concentration that settles; the limiting stress below
    // still follows cNew. The fraction is fetched because computeMixtureValues returns both, but
    // only d90 is used.
    cD = nearBedConcentration(tau, ownCriticalShearStress(k), k, d90, cell_.consVar_.h_) * refConcFactor_;
  }
  const double tauDeposition =
      Korvella::depositionShearStress(cell_.consVar_.h_, w, cNew, cell_.startState().speed(), rhoS * tk_, rhoS);
  // With tau = 1, tauDeposition = 4, w = 0.01 and cD = 0.002, the rate is 0.75 * 0.00002 =
  // 0.000015 m/s.
  const double rate = Korvella::shearStressDepositionRate(tau, tauDeposition, w, cD);
  KORV_ASSERT(!std::isinf(rate), unit, " depositionRate not defined due to division by zero! ");
  KORV_ASSERT(rate >= 0.0, unit, "depositionRate must be positive! depositionRate = " + std::to_string(rate));
  return rate;
}

}  // namespace KorvPlane
