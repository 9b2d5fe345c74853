/*
 * Keeps the sediment totals and class fractions that a coupling partner sends: configure makes the
 * series once, receive then appends each total and overwrites the fractions, and counting or
 * printing before configuration yields 0 or nothing.
 */
#include "KORVchain/sediment/KCReceivedSediment.h"

#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcore/BoundarySerie.h"
#include "KorvException.h"

namespace KorvChain {

void ReceivedSedimentSeries::configure(bool twoWay, bool printSeries, Rolling rolling) {
  if (serie_ == nullptr)
    serie_ = receivedDischargeSerie(series_, twoWay, printSeries);
  else if (rolling == Rolling::DecidedEachTime)
    serie_->setRolling(!printSeries);
}

void ReceivedSedimentSeries::receive(double time, double total,
                                     const Korvella::GrainMixture* fractions) {
  KORV_ASSERT(serie_ != nullptr, "KORVchain/sediment/KCReceivedSediment",
              "A coupling sends sediment values before it configured the "
              "receiving interface.");
  // With a seed time of 0 and a first total of 0.02 at time 60 the series starts as (0, 0.02),
  // (60, 0.02), so it has a value before 60.
  if (serie_->getSize() == 0 && seedTime_ && *seedTime_ < time)
    serie_->addValuesNoCheck(*seedTime_, total);
  serie_->addValuesNoCheck(time, total);
  if (fractions == nullptr) return;
  for (std::size_t k = 0; k < mixture_.size() && k < fractions->size(); ++k)
    mixture_[k] = (*fractions)[k];
}

int ReceivedSedimentSeries::getNumValues() const {
  return serie_ != nullptr ? static_cast<int>(serie_->getSize()) : 0;
}

void ReceivedSedimentSeries::print(const std::string& name) const {
  if (serie_ != nullptr) serie_->printSerie(name);
}

}  // namespace KorvChain
