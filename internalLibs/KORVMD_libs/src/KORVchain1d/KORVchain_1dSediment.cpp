// The movable bed of a river chain: set-up from the MORPHOLOGY block and the morphological
// step that follows every hydraulic step.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVparse/IRcalc1d.h"
#include "KORVparse/IRmorph1d.h"

namespace KorvChain {

void KORVchain_1d::createSediment(const KORVparse::IRcalc1d& input) {
  if (input.morph_ptr == nullptr) return;
  SedInputContext context{series_};
  context.startTime = getInitialTime();
  context.endTime = getEndTime();
  context.lateralDischarges = lateralDischarges_;
  sedInput_ = std::make_unique<SedInput>(input, *sedParameters_, std::move(context), *grid_);
  sedCalc_ = std::make_unique<SedCalc>(*sedParameters_, sedParameters_->hasBedload(), *grid_,
                                       *sedInput_, minWaterDepth_);
}

void KORVchain_1d::stepSediment(double dt) {
  if (sedParameters_->hasBedload()) {
    sedCalc_->computeFluxes(dt);
    sedCalc_->updateBed(dt);
  }
  if (sedCalc_->updateTablesAfterBedChange() || sedParameters_->hasBedload())
    grid_->updateCrossSectionStates();
  sedInput_->writeSourceVolumes();
}

}  // namespace KorvChain
