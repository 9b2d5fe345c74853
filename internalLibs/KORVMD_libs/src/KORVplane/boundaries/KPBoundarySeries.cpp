/*
 * Makes the series that will hold a coupling partner's discharge, gives it one starting row and
 * moves its ownership into the sink, whose pointer it returns for reading.
 */
#include "KORVplane/boundaries/KPBoundarySeries.h"

#include "KORVcoupling/CouplingSeries.h"

namespace KorvPlane {

Korvella::BoundarySerie* receivedDischarge(const SeriesSink& series, bool twoWay, bool printSeries) {
  std::unique_ptr<Korvella::BoundarySerie> received;
  if (twoWay) received = std::make_unique<Korvella::BoundarySerie>(true);
  else received = std::make_unique<Korvella::BoundarySerieIntegration>();
  received->addValuesNoCheck(-1.0, Korvella::noReceivedLevel);
  received->setRolling(!printSeries);
  return series(std::move(received));
}

}  // namespace KorvPlane
