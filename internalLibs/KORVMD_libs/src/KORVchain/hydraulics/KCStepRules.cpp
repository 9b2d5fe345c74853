/*
 * Collects the last time step and the state of each boundary's step rule for a restart, and puts
 * them back in the same order.
 */
#include "KORVchain/hydraulics/KCStepRules.h"

#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KorvException.h"

namespace KorvChain {

Korvella::KeptSeries StepRules::keptSeries() const {
  Korvella::KeptSeries kept{{{0.0, clock_.getTimeStep()}}};
  for (MultiBoundary* end : ends_)
    for (std::size_t b = 0; b < end->getNumBoundaries(); ++b)
      kept.push_back(Korvella::indexedRows(end->getBoundary(b).getStepRuleState()));
  return kept;
}

void StepRules::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  // Checked before anything is set, so a mismatch leaves the chain unchanged and the indexing
  // below stays in range.
  if (!Korvella::fitsShape(series, keptSeries()))
    korv::fail("The restart '" + source + "' holds step rules that do not fit the boundaries of its river chain: "
               "the run continued from it is another model.");
  clock_.setTimeStep(series[0][0][1]);
  // Series 0 is the clock; two upstream boundaries and one downstream take 1, 2 and 3.
  std::size_t s = 1;
  for (MultiBoundary* end : ends_)
    for (std::size_t b = 0; b < end->getNumBoundaries(); ++b, ++s)
      end->getBoundary(b).setStepRuleState(Korvella::indexedValues(series[s]));
}

}  // namespace KorvChain
