/*
 * Keeps a running sediment budget: contributors register under one of six quantities, integrate
 * sums their step volumes into totals_, and computeBalance sets these totals against the change in
 * stored volume. The initial volumes must be in place before computeBalance, from
 * setInitialVolumes or from takeUpState. Contributors are held as bare pointers, so each must
 * outlive the last integrate call. The present volumes and both errors are as old as the latest
 * computeBalance.
 */
#include "KORVplane/output/KPBalanceValuesIntegration.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

BalanceValuesIntegration::BalanceValuesIntegration(const SedParameters& parameters, const Grid& grid,
                                                   const GridV& gridV)
    : parameters_(parameters), grid_(grid), gridV_(gridV) {}

void BalanceValuesIntegration::add(int quantity, const BalanceValuesInterface& contributor) {
  KORV_ASSERT(quantity >= 0 && quantity < quantities, "KORVplane/KPBalanceValuesIntegration",
              "unknown data type '" + std::to_string(quantity) + "' in balance values integration!");
  contributors_[static_cast<std::size_t>(quantity)].push_back(&contributor);
}

std::string BalanceValuesIntegration::getLabel(int quantity) {
  static const char* const labels[quantities] = {
      "bedload_boundary_inflow[m3]",    "bedload_boundary_outflow[m3]",    "bedload_external_source[m3]",
      "suspension_boundary_inflow[m3]", "suspension_boundary_outflow[m3]", "suspension_external_source[m3]"};
  KORV_ASSERT(quantity >= 0 && quantity < quantities, "KORVplane/KPBalanceValuesIntegration",
              "unknown data type '" + std::to_string(quantity) + "' in balance values integration!");
  return labels[quantity];
}

void BalanceValuesIntegration::setInitialVolumes() {
  // Measuring anew here would set totals taken over from the earlier run against a volume that
  // already contains their effect.
  if (continued_) return;
  initialSediment_ = getSedimentVolume();
  initialSuspension_ = getSuspensionVolume();
}

std::vector<double> BalanceValuesIntegration::keptState() const {
  // The order is a contract with takeUpState, which reads by position: three scalars, then the six
  // totals, nine values in all.
  std::vector<double> state{initialSediment_, initialSuspension_, integratedUntil_};
  state.insert(state.end(), totals_.begin(), totals_.end());
  return state;
}

void BalanceValuesIntegration::takeUpState(const std::vector<double>& state) {
  // Checked before the first assignment, so a state of the wrong size changes nothing.
  if (state.size() != 3 + totals_.size())
    korv::fail("it holds " + std::to_string(state.size()) + " values where the sediment balance keeps " +
               std::to_string(3 + totals_.size()));
  initialSediment_ = state[0];
  initialSuspension_ = state[1];
  integratedUntil_ = state[2];
  std::copy(state.begin() + 3, state.end(), totals_.begin());
  continued_ = true;
}

void BalanceValuesIntegration::integrate(double time) {
  // The start value is the lowest double, so the first call counts even at time 0; after
  // takeUpState a call at the restart's time adds nothing.
  if (time <= integratedUntil_) return;
  integratedUntil_ = time;
  for (std::size_t q = 0; q < totals_.size(); ++q)
    for (const BalanceValuesInterface* contributor : contributors_[q]) totals_[q] += contributor->getTotal();
}

void BalanceValuesIntegration::computeBalance() {
  presentSediment_ = getSedimentVolume();
  presentSuspension_ = getSuspensionVolume();
  const double volume = presentSediment_ + presentSuspension_;
  // Example: from 100 m3, 5 enter as bed load (total 0 is -5), 2 leave (total 1 is 2) and a source
  // adds 1 (total 2), leaving 104: 104 - 5 + 2 - 1 - 100 = 0.
  absoluteError_ = volume + totals_[0] + totals_[3] + totals_[1] + totals_[4] - totals_[2] - totals_[5] -
                   (initialSuspension_ + initialSediment_);
  // In percent of the present volume, not the initial one; a volume of 1e-15 or less gives 0
  // whatever the absolute error.
  relativeError_ = volume > 1e-15 ? absoluteError_ / volume * 100.0 : 0.0;
}

double BalanceValuesIntegration::getSedimentVolume() const {
  double volume = 0.0;
  for (std::size_t e = 0; e < gridV_.getNumElements(); ++e) {
    const ElementV& element = gridV_.getElement(e);
    // Bulk volume including pores, made solid by the factor after the loop: 2 m over 10 m2 with a
    // factor of 0.6 gives 12 m3.
    volume += (element.getCenter().z - element.getSoil().zFix_) * element.area_;
  }
  return volume * parameters_.getOneMinusPorosity();
}

double BalanceValuesIntegration::getSuspensionVolume() const {
  double volume = 0.0;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c)
    if (const ConsVarSusp* suspended = grid_.getElementConst(c).getSuspendedState())
      volume += suspended->suspVolume_;
  return volume;
}

}  // namespace KorvPlane
