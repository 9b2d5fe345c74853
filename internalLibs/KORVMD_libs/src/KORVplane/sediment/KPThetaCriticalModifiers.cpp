/*
 * Scales the critical Shields value of a cell for the slope of its bed and for the plants on it.
 * The slope path limits the flow-aligned slopes by an angle of repose, which the ground's
 * saturation may raise, and turns them into one factor. Updates and both modify calls go through
 * the same storing step, so the factor is recomputed from the current slopes each time and the
 * stored one is never reused here. Both modifiers multiply, so either may act first.
 */
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRapparentCohesion.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVroot/RetentionCurve.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPLocalSlopeThetaCritical";

// The modifiers accept the general interface but need the bed-load cell behind it; any other kind
// of element fails the assertion.
CellSediment& cellOf(Korvella::PlaneElementInterface& element) {
  auto* cell = dynamic_cast<CellSediment*>(&element);
  KORV_ASSERT(cell != nullptr, unit, "element != nullptr");
  return *cell;
}

}  // namespace

LocalSlopeThetaCritical::LocalSlopeThetaCritical(const SedParameters& parameters, std::size_t cellCount,
                                                 const std::string& correction,
                                                 const KORVparse::IRapparentCohesion* cohesion, bool subsurface)
    : parameters_(parameters) {
  if (correction == "local_slope_vanrijn")
    vanRijn_ = std::make_unique<Korvella::LocalSlopeTauCorr>(parameters.getAngleOfRepose());
  else if (correction == "local_slope_chen")
    chen_ = std::make_unique<Korvella::LocalSlopeTauCorrChen>(parameters.getAngleOfRepose());
  // The store is filled only when a correction was chosen; storeFactor takes an empty one as the
  // sign that there is nothing to keep.
  if (vanRijn_ || chen_) k_Vector_.assign(cellCount, -1000.0);
  if (cohesion == nullptr) return;
  depositionThreshold_ = cohesion->deposition_threshold;
  suctionFactor_ = cohesion->factor_tau_suc2;
  reposeAngleCohesion_ = cohesion->local_slope_angle_repose_cohesion;
  // The two range checks below apply only where cohesion can act, so an input block that has no
  // effect cannot stop the set-up.
  if (!subsurface || !(depositionThreshold_ > 0.0)) return;
  const double phi0 = parameters.getAngleOfRepose();
  if (reposeAngleCohesion_ < phi0)
    korv::fail("APPARENT_COHESION: local_slope_angle_repose_cohesion = " + KORVtools::toString(reposeAngleCohesion_) +
               " degrees lies below the bed material's angle of repose of " + KORVtools::toString(phi0) +
               " degrees; apparent cohesion raises the angle of repose towards it.");
  if (!(suctionFactor_ >= 0.0 && suctionFactor_ <= 1.0))
    korv::fail("APPARENT_COHESION: factor_tau_suc2 = " + KORVtools::toString(suctionFactor_) +
               " lies outside [0, 1]; it is the share of the raise from the angle of repose to "
               "local_slope_angle_repose_cohesion that full suction gives.");
}

double LocalSlopeThetaCritical::computeAngleOfRepose(const Element& cell) const {
  const double phi0 = parameters_.getAngleOfRepose();
  if (!cell.isSubSurfaceFlow() || !(depositionThreshold_ > 0.0) ||
      cell.getCenter().z - cell.getLowestBedElevation() > depositionThreshold_)
    return phi0;
  const double s = cell.getSubSurface().theta_;
  if (s > 1.0) {
    // The exchange returns the earlier value, so of all threads that meet oversaturation only the
    // first reports it.
    if (!oversaturationReported_.exchange(true))
      Korvella::getMessageReporter().report(2, "theta > 1.0, should not happen, factor_tau should not be > 0.5");
    return phi0;
  }
  // Both ends of the range, fully dry and exactly saturated ground, keep phi0; only partial
  // saturation raises the angle.
  if (s <= 0.0 || s == 1.0) return phi0;
  // The suction table is read in steps of 0.01 of saturation. The index is checked again because a
  // value just under 1 may round up to 100, and the interpolation also reads entry i + 1, so the
  // table needs at least 101 entries.
  const std::size_t i = static_cast<std::size_t>(s / 0.01);
  if (i >= 100) return phi0;
  KORV_ASSERT(parameters_.getRetentionCurve() != nullptr, unit, "sedParams_->getRetentionCurve() != nullptr");
  const std::vector<double>& table = parameters_.getRetentionCurve()->getSuctionTable();
  // Linear interpolation between two entries: s = 0.255 gives i = 25 and the mean of entries 25
  // and 26. If that is 0.6 and the suction factor 0.5, the share is 0.3, which raises a phi0 of 30
  // degrees towards 50 by 6, to 36.
  const double share = (table.at(i) - (table.at(i) - table.at(i + 1)) / 0.01 * (s - i / 100.0)) * suctionFactor_;
  KORV_ASSERT(share >= 0.0 && share <= 1.0, unit,
              "angleOfRepose >= sedParams_->getReposeAngle() && angleOfRepose <= this->reposeAngleCohesion_");
  return std::min(phi0 + share * (reposeAngleCohesion_ - phi0), reposeAngleCohesion_);
}

double LocalSlopeThetaCritical::computeFactor(const CellSediment& cell) const {
  if (!vanRijn_ && !chen_) return 1.0;
  const Element& element = cell.getCell();
  double along = 0.0;
  double across = 0.0;
  element.getFlowAlignedSlopes(along, across);
  // Apparent cohesion gives the cell its own angle of repose; otherwise the corrections' phi0.
  const bool cohesion = element.isSubSurfaceFlow() && depositionThreshold_ > 0.0;
  const double phi = cohesion ? computeAngleOfRepose(element) : parameters_.getAngleOfRepose();
  // The limit must come from the same angle that the correction uses below, so a raised angle in
  // degrees gets its own tangent.
  const double mu = cohesion ? std::tan(phi * 3.141592654 / 180.0) : parameters_.getTanAngleOfRepose();
  along = Korvella::limitSlopeToRepose(along, mu);
  across = Korvella::limitSlopeToRepose(across, mu);
  const double alpha = std::atan(along);
  const double beta = std::atan(across);
  // The calls without phi rely on the angle of repose given to the correction when it was built; a
  // raised angle has to be passed in.
  if (vanRijn_)
    return cohesion ? vanRijn_->getLongitudinalFactor(along, alpha, phi) * vanRijn_->getLateralFactor(across, beta, phi)
                    : vanRijn_->getLongitudinalFactor(along, alpha) * vanRijn_->getLateralFactor(across, beta);
  return cohesion ? chen_->getFactor(alpha, beta, phi) : chen_->getFactor(alpha, beta);
}

double LocalSlopeThetaCritical::storeFactor(const CellSediment& cell) {
  const double factor = computeFactor(cell);
  if (k_Vector_.empty()) return factor;
  const int index = cell.getCell().getInternIdx();
  KORV_ASSERT(index >= 0 && static_cast<std::size_t>(index) < k_Vector_.size(), unit,
              "k_Vector_.size() > element->getInternIdx()");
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
  const TmpVarElemVegetation* plants = cell.getVegetation();
  if (plants == nullptr) return;
  // Plants count only if they are not uprooted, are past their initial period and the bed has not
  // risen above its level when growth stopped.
  const bool established = plants->uprooted_ == 0 && !(plants->bedAtStop_ < cell.getCenter().z) &&
                           plants->vegetated_ == 1 && plants->initialPeriod_ == 0;
  if (!established) return;
  // Linear in biomass: none gives the grain value, full capacity the vegetation value. With 50 of
  // 200, and 0.13 against 0.05, x = 0.25 x 0.08 + 0.05 = 0.07.
  const double x = plants->biomass_ / plants->maxCarryingCapacity_ *
                       (plants->thetaCriticalVeg_ - plants->thetaCriticalGrain_) +
                   plants->thetaCriticalGrain_;
  if (std::isnan(x))
    Korvella::getMessageReporter().report(3, "Theta critical not defined, check vegetation simulation setup.");
  // Applying the ratio instead of x itself keeps what earlier modifiers did: 0.07 / 0.05 = 1.4
  // turns an incoming 0.047 into 0.0658.
  thetaCritical = x / plants->thetaCriticalGrain_ * thetaCritical;
}

}  // namespace KorvPlane
