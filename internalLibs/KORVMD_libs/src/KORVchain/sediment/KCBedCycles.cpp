/*
 * Packs the counter of the gravitational transport and the states of the lateral sources into one
 * series and unpacks it again. Both directions rely on the same order: the counter's table first,
 * then a table per source in the order of getSources.
 */
#include "KORVchain/sediment/KCBedCycles.h"

#include "KORVchain/outputs/KCOutput.h"
#include "KORVchain/sediment/KCSedInput.h"
#include "KORVchain/sediment/KCTransportGravity.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

Korvella::KeptSeries BedCycles::keptSeries() const {
  // The first table is there even without gravitational transport, then empty, so that source k
  // stands at position k + 1.
  Korvella::KeptSeries kept{gravity_ != nullptr ? keptNumber(gravity_->getStepsSinceComputed()).front()
                                                : Korvella::SerieTable()};
  for (const auto& source : sources_.getSources())
    kept.push_back(Korvella::indexedRows(source->keptState()));
  return kept;
}

void BedCycles::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  if (!bedContinues_) return;
  const auto& sources = sources_.getSources();
  bool fits = series.size() == 1 + sources.size() &&
              series.front().size() == (gravity_ != nullptr ? 1u : 0u);
  for (std::size_t k = 0; fits && k < sources.size(); ++k)
    fits = sources[k]->takeUpState(Korvella::indexedValues(series[k + 1]));
  if (fits && gravity_ != nullptr) {
    const double steps = series.front().front().at(1);
    // The counter must be a whole number within the cycle: with a cycle of 10 steps, 7 fits, while
    // 7.5 and 11 do not.
    fits = steps >= 0.0 && steps == std::floor(steps) && steps <= gravity_->getCycleStep();
    if (fits) gravity_->setStepsSinceComputed(static_cast<int>(steps));
  }
  if (!fits)
    korv::fail("The restart '" + source + "' holds the cycles of a bed (" +
               std::to_string(series.empty() ? 0 : series.size() - 1) +
               " lateral sources) that do not fit the " + std::to_string(sources.size()) +
               " lateral sources and the gravitational transport of its river chain: the run "
               "continued from it is another model.");
}

}  // namespace KorvChain
