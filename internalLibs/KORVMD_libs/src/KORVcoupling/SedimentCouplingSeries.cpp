/*
 * Carries sediment totals and grain class fractions between coupled regions. On the receiving side
 * the interface checks the values where asked to and passes them to a series that configure must
 * have made first. On the offering side record stores one total per new time, and offer answers a
 * partner from those rows with the latest fractions. Both sides save their state as a pair, rows
 * of totals and then rows of fractions, and take up only such a pair.
 */
#include "KORVcoupling/SedimentCouplingSeries.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"
#include "KORVcoupling/KeptSeries.h"
#include "KORVcoupling/SubDomain.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

namespace {

// A received bed load: finite and not negative, else an error naming the interface.
void checkBedload(const std::string& interface, double time, const std::string& what, double value) {
  // NaN fails isfinite and so is refused too; exactly 0 passes.
  if (std::isfinite(value) && value >= 0.0) return;
  korv::fail("The sediment coupling interface '" + interface + "' received " + what + " " +
             KORVtools::toString(value) + " at t = " + KORVtools::toString(time) +
             " s: a bed load and its grain fractions are finite and not negative.");
}

// The class fractions of a total, classRates / total (0 while it is not positive), into as many
// classes as both hold.
void setFractions(std::vector<double>& fractions, double total, const std::vector<double>& classRates) {
  // A total of 0.5 with class rates 0.2 and 0.3 gives 0.4 and 0.6. The test on the total also
  // avoids a division by zero.
  for (std::size_t i = 0; i < fractions.size() && i < classRates.size(); ++i)
    fractions[i] = total > 0.0 ? classRates[i] / total : 0.0;
}

// Kept fractions back into a mixture (at most as many as it holds).
void takeUpFractions(const SerieTable& rows, std::vector<double>& fractions) {
  // Classes beyond the kept rows keep the fraction they already have.
  const std::vector<double> kept = indexedValues(rows);
  for (std::size_t k = 0; k < kept.size() && k < fractions.size(); ++k) fractions[k] = kept[k];
}

}  // namespace

void ReceivedSedimentSeries::configure(bool twoWay, bool printSeries, Rolling rolling) {
  // The series is made only on the first call. Later calls leave its kind alone, whatever twoWay
  // says, and at most switch rolling, which must be off for printing since all rows are then
  // needed.
  if (serie_ == nullptr)
    serie_ = receivedDischargeSerie(series_, twoWay, printSeries);
  else if (rolling == Rolling::DecidedEachTime)
    serie_->setRolling(!printSeries);
}

void ReceivedSedimentSeries::receive(double time, double total, const GrainMixture* fractions) {
  KORV_ASSERT(serie_ != nullptr, "KORVcoupling/SedimentCouplingSeries",
              "A coupling sends sediment values before it configured the receiving interface.");
  // With the seed at 0 and a first value of 0.2 at time 5, the rows become (0, 0.2) and (5, 0.2),
  // so the series also has a value before the partner's first time. Later values find the series
  // filled and add no seed.
  if (serie_->getSize() == 0 && seedTime_ && *seedTime_ < time) serie_->addValuesNoCheck(*seedTime_, total);
  serie_->addValuesNoCheck(time, total);
  // Without fractions the mixture keeps those received before, while the new total still counts.
  if (fractions == nullptr) return;
  for (std::size_t k = 0; k < mixture_.size() && k < fractions->size(); ++k) mixture_[k] = (*fractions)[k];
}

int ReceivedSedimentSeries::getNumValues() const { return serie_ != nullptr ? static_cast<int>(serie_->getSize()) : 0; }

void ReceivedSedimentSeries::print(const std::string& name) const {
  if (serie_ != nullptr) serie_->printSerie(name);
}

KeptSeries ReceivedSedimentSeries::kept() const {
  if (serie_ == nullptr) return {};
  return {latestRows(*serie_), indexedRows(mixture_)};
}

void ReceivedSedimentSeries::takeUp(const KeptSeries& series) {
  if (serie_ == nullptr || series.size() != 2) return;
  serie_->replaceRows(series[0]);
  takeUpFractions(series[1], mixture_);
}

void ReceivingSedimentInterface::setSedimentValues(double time, double total, GrainMixture* fractions) {
  // The checks come before receive, so a bad total or fraction is reported before anything of this
  // call is stored. Grain classes are counted from 1 in the message.
  if (values_ == Values::NotNegative) {
    checkBedload(getInterfaceName(), time, "the total", total);
    if (fractions != nullptr)
      for (std::size_t k = 0; k < received_.getMixture().size() && k < fractions->size(); ++k)
        checkBedload(getInterfaceName(), time, "the fraction of grain class " + std::to_string(k + 1),
                     (*fractions)[k]);
  }
  received_.receive(time, total, fractions);
}

void OfferedSediment::record(const SubDomain& own, double total, const std::vector<double>& classRates) {
  // Once per time: a second update at the same time offers nothing new.
  if (own.getCurrentRunTime() <= lastRecorded_) return;
  // It starts at -1e300, so the first record of a run passes the test above.
  lastRecorded_ = own.getCurrentRunTime();
  offered_.record(own, total);
  setFractions(fractions_, total, classRates);
}

KeptSeries OfferedSediment::kept(const SubDomain& own, double total, const std::vector<double>& classRates) const {
  const SerieTable offers = offered_.keptRows(own, total);
  if (offers.empty()) return {};
  // Works on a copy, as saving must not change the running state. If the sub-domain has moved on
  // since the last record, the copy gets the fractions of the current rates; otherwise the
  // recorded ones are saved, matching what offer would give.
  std::vector<double> fractions = fractions_;
  if (own.getCurrentRunTime() > lastRecorded_) setFractions(fractions, total, classRates);
  return {offers, indexedRows(fractions)};
}

void OfferedSediment::takeUp(const KeptSeries& series) {
  if (series.size() != 2) return;
  offered_.takeUp(series[0]);
  takeUpFractions(series[1], fractions_);
}

void OfferedSediment::offer(double time, double* total, GrainMixture* fractions) {
  *total = offered_.valueAt(time);
  // Assigns through the vector type, so only the list of values is replaced, including its length,
  // and not the partner's mixture as a whole.
  if (fractions != nullptr) static_cast<std::vector<double>&>(*fractions) = fractions_;
}

}  // namespace Korvella
