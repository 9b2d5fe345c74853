#include "KORVplane/sediment/KPThetaCriticalModifiers.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

namespace {

CellSediment& cellOf(Korvella::PlaneElementInterface& element) {
  auto* cell = dynamic_cast<CellSediment*>(&element);
  KORV_ASSERT(cell != nullptr, "KORVplane/KPLocalSlopeThetaCritical", "element != nullptr");
  return *cell;
}

}  // namespace

LocalSlopeThetaCritical::LocalSlopeThetaCritical(const SedParameters& parameters, std::size_t cellCount,
                                                 const std::string& correction)
    : parameters_(parameters) {
  if (correction == "local_slope_vanrijn")
    vanRijn_ = std::make_unique<Korvella::LocalSlopeTauCorr>(parameters.getAngleOfRepose());
  else if (correction == "local_slope_chen")
    chen_ = std::make_unique<Korvella::LocalSlopeTauCorrChen>(parameters.getAngleOfRepose());
  if (vanRijn_ || chen_) k_Vector_.assign(cellCount, -1000.0);
}

double LocalSlopeThetaCritical::computeFactor(const CellSediment& cell) const {
  if (!vanRijn_ && !chen_) return 1.0;
  double along = 0.0;
  double across = 0.0;
  cell.getCell().getFlowAlignedSlopes(along, across);
  const double mu = parameters_.getTanAngleOfRepose();
  along = Korvella::limitSlopeToRepose(along, mu);
  across = Korvella::limitSlopeToRepose(across, mu);
  const double alpha = std::atan(along);
  const double beta = std::atan(across);
  if (vanRijn_) return vanRijn_->getLongitudinalFactor(along, alpha) * vanRijn_->getLateralFactor(across, beta);
  return chen_->getFactor(alpha, beta);
}

double LocalSlopeThetaCritical::storeFactor(const CellSediment& cell) {
  const double factor = computeFactor(cell);
  if (k_Vector_.empty()) return factor;
  const int index = cell.getCell().getInternIdx();
  KORV_ASSERT(index >= 0 && static_cast<std::size_t>(index) < k_Vector_.size(),
              "KORVplane/KPLocalSlopeThetaCritical", "k_Vector_.size() > element->getInternIdx()");
  k_Vector_[static_cast<std::size_t>(index)] = factor;
  return factor;
}

void LocalSlopeThetaCritical::update(Korvella::PlaneElementInterface& element) { storeFactor(cellOf(element)); }

void LocalSlopeThetaCritical::modifyThetaCritical(Korvella::PlaneElementInterface& element, std::size_t,
                                                  double& thetaCritical, double&) {
  thetaCritical *= storeFactor(cellOf(element));
}

void LocalSlopeThetaCritical::modifyTauCritical(Korvella::PlaneElementInterface& element, double& tauCritical,
                                                double&) {
  tauCritical *= storeFactor(cellOf(element));
}

void VegetationThetaCritical::modifyThetaCritical(Korvella::PlaneElementInterface& element, std::size_t,
                                                  double& thetaCritical, double&) {
  const Element& cell = cellOf(element).getCell();
  const TmpVarElemVegetation* plants = cell.tmpVar_.vegetation_.get();
  if (plants == nullptr) return;
  const bool established = plants->uprooted_ == 0 && !(plants->bedAtStop_ < cell.getCenter().z) &&
                           plants->vegetated_ == 1 && plants->initialPeriod_ == 0;
  if (!established) return;
  const double x = plants->biomass_ / plants->maxCarryingCapacity_ *
                       (plants->thetaCriticalVeg_ - plants->thetaCriticalGrain_) +
                   plants->thetaCriticalGrain_;
  if (std::isnan(x))
    Korvella::getMessageReporter().report(3, "Theta critical not defined, check vegetation simulation setup.");
  thetaCritical = x / plants->thetaCriticalGrain_ * thetaCritical;
}

}  // namespace KorvPlane
