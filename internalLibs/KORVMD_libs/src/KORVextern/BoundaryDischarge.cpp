/*
 * Turns the data packets of one external boundary into a time series and answers coupling requests
 * from it. The series exists only after configureCoupling; until then updateInterface stores
 * nothing and the queries give zero. Afterwards each updateInterface appends the newly fetched
 * packets, and getCouplingValue1 reads from what has been appended so far.
 */
#include "KORVextern/BoundaryDischarge.h"

#include "KORVextern/ExternSubDomain.h"

#include "KorvException.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcoupling/DataPacket.h"

#include <vector>

namespace KorvExtern {

void BoundaryDischarge::updateInterface(Korvella::SubDomain* own) {
  KORV_ASSERT(own->getSubDomainType() == Korvella::SubDomain::externalType,
              "KORVextern/BoundaryDischarge", "own->getSubDomainType() == externalType");
  std::vector<Korvella::DataPacket*> packets;
  // The cast is unchecked and relies on the type assertion above.
  static_cast<KORVextern&>(*own).fetchDataPackets(getName(), packets);
  if (serie_ == nullptr) return;  // no coupling takes the discharges
  for (const Korvella::DataPacket* packet : packets) {
    const double time = packet->getTime();
    const std::string which = "the data packet of the external region '" +
                              own->getSubDomainName() + "' for the boundary '" + getName() +
                              "' at the time " + KORVtools::toString(time) + " s";
    if (packet->getDataLength() != 1)
      Korvella::getMessageReporter().report(
          1, "the data packet must have size 1! Incorrect data received: " + which + " holds " +
                 std::to_string(packet->getDataLength()) + " values.");
    // The size is tested first, so an empty series accepts any first time. With 200 s as the
    // newest time, packets at 100 s or 200 s are reported and skipped, while one at 300 s is
    // added. The negated form also turns away a time that is not a number.
    if (serie_->getSize() > 0 && !(time > serie_->getMaxTime())) {
      Korvella::getMessageReporter().report(
          1, "The times of a boundary's data packets must increase, but " + which +
                 " does not come after the time " + KORVtools::toString(serie_->getMaxTime()) +
                 " s of the packet before it.");
      continue;  // when continuing after errors: the packet is dropped
    }
    serie_->addValues(time, packet->values()[0]);
  }
}

int BoundaryDischarge::getNumSerieValues() const {
  return serie_ != nullptr ? static_cast<int>(serie_->getSize()) : 0;
}

void BoundaryDischarge::printCouplingSerie(const std::string&) {
  if (serie_ != nullptr) serie_->printSerie(getInterfaceName());
}

void BoundaryDischarge::configureCoupling(bool, bool printSeries, int, Korvella::SubDomain*) {
  // Every call starts an empty series, so values received before it are gone.
  serie_ = std::make_unique<Korvella::BoundarySerie>(true);
  serie_->setRolling(!printSeries);
}

double BoundaryDischarge::getCouplingValue1(double time) {
  if (serie_ == nullptr || serie_->getSize() == 0) return 0.0;
  const double newest = serie_->getMaxTime();
  // Equality is allowed: with 200 s as the newest time, a request for 200 s passes and one for 250
  // s is reported.
  if (time > newest)
    Korvella::getMessageReporter().report(
        1, "coupling interface " + KORVtools::toString(newest) + " is in time behind " +
               KORVtools::toString(time) + ". This should not happen!");
  return serie_->getValue(time, 0.0);
}

}  // namespace KorvExtern
