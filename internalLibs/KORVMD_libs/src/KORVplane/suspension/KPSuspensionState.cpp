/*
 * Holds a cell's suspended volumes per class and derives shares and concentrations from them at an
 * old and a new level. The volumes themselves exist only once, so after changing them
 * sumSuspVolume must run before the shares and concentrations are updated, as both read the stored
 * sum. copyNewToOld then closes the step.
 */
#include "KORVplane/suspension/KPSuspensionState.h"

#include "KORVplane/suspension/KPExternalSourceSusp.h"
#include "KORVplane/suspension/KPSourceSk.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const consUnit = "KORVplane/suspension/KPConsVarSusp";

double entry(const std::vector<double>& list, std::size_t k, const char* condition) {
  KORV_ASSERT(k < list.size(), consUnit, std::string("Index too high. (") + condition + ")");
  return list[k];
}

}  // namespace

ConsVarSusp::ConsVarSusp(std::size_t numberOfFractions)
    : suspVolumek_(numberOfFractions, 0.0), fractionsOld_(numberOfFractions, 0.0),
      fractionsNew_(numberOfFractions, 0.0), grainConcentrationsOld_(numberOfFractions, 0.0),
      grainConcentrationsNew_(numberOfFractions, 0.0) {
  KORV_ASSERT(numberOfFractions > 0, consUnit, "number of suspended grain fractions is zero!");
}

double ConsVarSusp::getSuspVolume(std::size_t k) const {
  return entry(suspVolumek_, k, "grainClassIndex < suspVolumek_.size()");
}
double ConsVarSusp::getFractionOld(std::size_t k) const {
  return entry(fractionsOld_, k, "grainClassIndex < fractionsOld_.size()");
}
double ConsVarSusp::getFractionNew(std::size_t k) const {
  return entry(fractionsNew_, k, "grainClassIndex < fractionsNew_.size()");
}
double ConsVarSusp::getGrainConcentrationOld(std::size_t k) const {
  return entry(grainConcentrationsOld_, k, "grainClassIndex < grainConcentrationsOld_.size()");
}
double ConsVarSusp::getGrainConcentrationNew(std::size_t k) const {
  return entry(grainConcentrationsNew_, k, "grainClassIndex < grainConcentrationsNew_.size()");
}

void ConsVarSusp::sumSuspVolume() {
  suspVolume_ = 0.0;
  for (double volume : suspVolumek_) suspVolume_ += volume;
}

void ConsVarSusp::updateFractionsNew() {
  // With class volumes 0.3 and 0.1 and a stored sum of 0.4 the shares are 0.75 and 0.25. An empty
  // cell gets zeros instead of a division by zero.
  for (std::size_t k = 0; k < suspVolumek_.size(); ++k)
    fractionsNew_[k] = suspVolume_ > 0.0 ? suspVolumek_[k] / suspVolume_ : 0.0;
}

namespace {

void concentrations(const ConsVarSusp& state, double V, double& total, std::vector<double>& classes) {
  total = V > 0.0 ? state.suspVolume_ / (state.suspVolume_ + V) : 0.0;
  for (std::size_t k = 0; k < classes.size(); ++k)
    classes[k] = V > 0.0 ? state.suspVolumek_[k] / (state.suspVolumek_[k] + V) : 0.0;
}

}  // namespace

void ConsVarSusp::updateConcentrationsNew(double waterVolume) {
  concentrations(*this, waterVolume, concentrationNew_, grainConcentrationsNew_);
}

// Uses the current volumes and leaves the old shares as they are.
void ConsVarSusp::updateConcentrationsOld(double waterVolume) {
  concentrations(*this, waterVolume, concentrationOld_, grainConcentrationsOld_);
}

// The total is copied whatever n is, while classes from n on keep their previous old values.
void ConsVarSusp::copyNewToOld(std::size_t n) {
  concentrationOld_ = concentrationNew_;
  for (std::size_t k = 0; k < n && k < fractionsNew_.size(); ++k) {
    fractionsOld_[k] = fractionsNew_[k];
    grainConcentrationsOld_[k] = grainConcentrationsNew_[k];
  }
}

// The kept outflow starts at 1, unlike the rates and gradients, which start at 0.
TmpVarElemSusp::TmpVarElemSusp(std::size_t numberOfFractions)
    : Sks_(numberOfFractions, 0.0), Slks_(numberOfFractions, 0.0), pickup_grain_(numberOfFractions, 0.0),
      depo_grain_(numberOfFractions, 0.0), outflowKept_(numberOfFractions, 1.0), derivativesCx_(numberOfFractions, 0.0),
      derivativesCy_(numberOfFractions, 0.0) {
  KORV_ASSERT(numberOfFractions > 0, "KORVplane/suspension/KPTmpVarElemSusp",
              "number of suspended grain fractions is zero!");
}

// Defined here because the header only forward-declares the two source types, and unique_ptr needs
// them complete to delete them.
TmpVarElemSusp::~TmpVarElemSusp() = default;

}  // namespace KorvPlane
