/*
 * Turns one solid volume rate into a rate per grain class, mixture fraction times current series
 * value, with fixed data or with data received through a coupling.
 */
#include "KORVchain/suspension/KCSuspensionSource.h"

#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KorvException.h"

namespace KorvChain {

double SuspensionSource::getSource(std::size_t k) const {
  // The index k is not range-checked; a fraction 0.3 of -0.02 m3/s removes 0.006 m3/s.
  return fractions_[k] * serie_->getNewValue();
}

// The base gets a null series and no fractions, so its own getSource must never run here.
SuspensionSourceCoupling::SuspensionSourceCoupling(Korvella::SeriesList& series, std::size_t numClasses)
    : SuspensionSource(nullptr, {}), ReceivingSedimentInterface(series, numClasses) {}

double SuspensionSourceCoupling::getSource(std::size_t k) const {
  KORV_ASSERT(received_.isConfigured(), "KORVchain/suspension/KCSuspensionSource",
              "The coupled suspended-load source '" + getInterfaceName() + "' has no coupling.");
  return received_.getMixture()[k] * received_.getSerie()->getNewValue();
}

// The last two arguments are ignored.
void SuspensionSourceCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                 Korvella::SubDomain*) {
  received_.configure(twoWay, printSeries, Korvella::ReceivedSedimentSeries::Rolling::DecidedEachTime);
}

}  // namespace KorvChain
