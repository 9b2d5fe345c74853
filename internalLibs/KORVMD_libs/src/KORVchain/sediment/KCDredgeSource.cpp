/*
 * Takes bed material out of one cross section once its bed stands too high above the dredge level.
 * updateDredging decides once per time step whether the dredge works and stores a rate per grain
 * class, negative for removal; getSource only hands these rates out, so it must follow the update
 * of its step. The spell, a flag and a tolerance, lasts over the steps and goes through the
 * restart.
 */
#include "KORVchain/sediment/KCDredgeSource.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/IRmorphextsrc1d.h"

#include <cmath>
#include <algorithm>

namespace KorvChain {

DredgeSource::DredgeSource(const SedParameters& parameters,
                           const KORVparse::IRmorphextsrc1d& block, const SourceClock& clock,
                           double minWaterDepth, bool printVolumes)
    : parameters_(parameters), rates_(parameters.getNumGrainClasses(), 0.0),
      dredgeLevel_(block.dredgeLevel), triggerHeight_(block.dredgeTriggerHeight),
      maximumRate_(block.maximumDredgeRate), tolerance_(minWaterDepth) {
  clock_ = lastOutput_ = clock.startTime;
  interval_ = clock.outputInterval;
  for (std::size_t i = 0; i < block.grainClasses.size(); ++i)
    if (block.grainClasses[i] == 1) dredgeable_.push_back(i);
  if (printVolumes)
    openVolumeFile(file_, "source_dredge_" + block.crossSection + ".txt",
                   "Integrated dredged volume [m3]", 40, clock);
}

void DredgeSource::updateDredging(Element& element, double dt) {
  const CrossSection& section = *element.getCrossSection();
  // The clock runs and the rates are cleared before the early returns, so an idle dredge leaves no
  // rates of an earlier step.
  clock_ += dt;
  std::fill(rates_.begin(), rates_.end(), 0.0);
  // One bottom soil: the set-up refuses more.
  if (section.getBedloadSoils().size() != 1) return;
  const SoilDescription& soil = *section.getBedloadSoils().front();
  const double excess = section.getMeanBottomSlicesLevel() - dredgeLevel_;
  // Never below the dredge level: a dredge only takes material.
  const double available = std::max(0.0, section.getMeanSoilLevel() - dredgeLevel_);
  const double change = soil.getDeltaZ();
  // The tolerance grows to the largest rise seen in a step. Dredging starts above the trigger
  // height and stops only when a falling bed comes within the tolerance: with 0.5 and 0.02 m it
  // runs from above 0.5 down to 0.02 m.
  if (change > 0.0 && change > tolerance_) tolerance_ = change;
  if (change < 0.0 && tolerance_ >= excess) dredging_ = false;
  // Tested after the stop, so an excess above the trigger height wins.
  if (excess > triggerHeight_) dredging_ = true;
  if (!dredging_) return;
  // Solid volume rate per metre of depth: 100 m by 20 m at 0.6 solid in 60 s is 20 m3/s per metre.
  // An available 0.05 m would give 1 m3/s, which a maximum of 0.4 cuts to 0.4.
  const double perDepth = element.length_ * soil.getWeight() * parameters_.getOneMinusPorosity() / dt;
  if (rates_.size() == 1) {
    rates_[0] = -std::min(available * perDepth, maximumRate_);
    return;
  }
  // No deeper than the control volume, whose mixture sets the shares of the classes.
  const double depth = std::min(soil.controlVolume_->getThickness(), available);
  const bool limited = std::fabs(depth * perDepth) > maximumRate_;
  for (std::size_t c : dredgeable_) {
    if (c >= rates_.size()) continue;
    const double fraction = soil.controlVolume_->getMixture()[c];
    // Classes not dredged keep a rate of 0 and their share is not passed to the others, so the sum
    // can stay below the maximum.
    rates_[c] = limited ? -maximumRate_ * fraction : -depth * fraction * perDepth;
  }
}

std::vector<double> DredgeSource::keptState() const {
  std::vector<double> state = SourceSlk::keptState();
  state.insert(state.end(), {dredging_ ? 1.0 : 0.0, tolerance_});
  return state;
}

bool DredgeSource::takeUpState(const std::vector<double>& state) {
  // Three values of the base class, then the flag and the tolerance; the flag is checked before
  // the base class takes its part.
  if (state.size() != 5 || (state[3] != 0.0 && state[3] != 1.0) ||
      !SourceSlk::takeUpState({state.begin(), state.begin() + 3}))
    return false;
  dredging_ = state[3] == 1.0;
  tolerance_ = state[4];
  return true;
}

double DredgeSource::getSource(std::size_t classIndex, double, Element&, double, double, bool) {
  return rates_[classIndex];
}

}  // namespace KorvChain
