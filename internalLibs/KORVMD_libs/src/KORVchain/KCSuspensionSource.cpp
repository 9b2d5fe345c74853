/*
 * Turns a total solid rate into rates per grain class by multiplying the series' current value by
 * each class fraction. The coupled source fills its series and fractions from a partner through
 * ReceivedSedimentSeries. It must be configured before values are received or a rate is asked for;
 * both are asserted.
 */
#include "KORVchain/KCSuspensionSource.h"

#include "KORVchain/KCBoundary.h"
#include "KORVcore/Assertions.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"

namespace KorvChain {

// A later call keeps the series, its values and the fractions, and changes only whether it rolls;
// twoWay then has no effect.
void ReceivedSedimentSeries::configure(bool twoWay, bool printSeries) {
  if (serie_ == nullptr) {
    std::unique_ptr<Korvella::BoundarySerie> serie;
    if (twoWay)
      serie = std::make_unique<Korvella::BoundarySerie>(true);
    else
      serie = std::make_unique<Korvella::BoundarySerieIntegration>();
    serie_ = series_.add(std::move(serie));
    fractions_.assign(numClasses_, 0.0);
  }
  serie_->setRolling(!printSeries);
}

void ReceivedSedimentSeries::receive(double time, double total,
                                     const Korvella::GrainMixture* fractions) {
  KORVMD_ASSERT(serie_ != nullptr, "A coupling sends sediment values before it configured the "
                                   "receiving interface.");
  serie_->addValuesNoCheck(time, total);
  // Without a mixture the previous fractions stay in force.
  if (fractions == nullptr) return;
  // Classes beyond the end of a shorter mixture also keep their old fractions.
  for (std::size_t k = 0; k < numClasses_ && k < fractions->size(); ++k)
    fractions_[k] = (*fractions)[k];
}

int ReceivedSedimentSeries::getNumValues() const {
  return serie_ != nullptr ? static_cast<int>(serie_->getSize()) : 0;
}

void ReceivedSedimentSeries::print(const std::string& name) const {
  if (serie_ != nullptr) serie_->printSerie(name);
}

double SuspensionSource::getSource(std::size_t k) const {
  // A fraction of 0.25 and a rate of 0.04 give 0.01 m3/s. The index is not checked, so k must be
  // below the number of fractions.
  return fractions_[k] * serie_->getNewValue();
}

// The parent gets no series, so its own getSource() must not be used on this object; the override
// reads received_ instead.
SuspensionSourceCoupling::SuspensionSourceCoupling(SeriesList& series, std::size_t numClasses)
    : SuspensionSource(nullptr, {}), received_(series, numClasses) {}

double SuspensionSourceCoupling::getSource(std::size_t k) const {
  KORVMD_ASSERT(received_.isConfigured(),
                "The coupled suspended-load source '" + getInterfaceName() +
                    "' has no coupling.");
  return received_.getFractions()[k] * received_.getSerie()->getNewValue();
}

void SuspensionSourceCoupling::printCouplingSerie(const std::string&) {
  received_.print(getInterfaceName());
}

void SuspensionSourceCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                 Korvella::SubDomain*) {
  received_.configure(twoWay, printSeries);
}

void SuspensionSourceCoupling::setSedimentValues(double time, double total,
                                                 Korvella::GrainMixture* fractions) {
  received_.receive(time, total, fractions);
}

}  // namespace KorvChain
