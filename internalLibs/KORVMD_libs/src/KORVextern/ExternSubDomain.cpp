/*
 * Turns the packets of an external program into the clock and the boundary values of a sub-domain.
 * Set-up creates the discharge boundaries and announces their names to the communicator; each step
 * then reads one message, derives the time from the queued packets and has the boundaries updated.
 */
#include "KORVextern/ExternSubDomain.h"

#include "KORVextern/BoundaryDischarge.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVparse/couplings/IRkorvextern.h"
#include "KORVrun/Domain.h"

#include <algorithm>

namespace KorvExtern {

using Korvella::getMessageReporter;

KORVextern::KORVextern(Korvella::Domain* owner)
    : KORVextern(owner, owner != nullptr ? owner->getNetworkCommunicator() : nullptr) {}

KORVextern::KORVextern(Korvella::Domain* owner, Korvella::NetworkCommunicator* network)
    : ExternalSubDomain(owner), network_(network) {}

// Defined here because the header only forward-declares Boundary, and unique_ptr needs the
// complete type to delete it.
KORVextern::~KORVextern() = default;

void KORVextern::initSubDomain(const KORVparse::IRkorvextern& block) {
  setSubDomainName(block.regionName);
  getMessageReporter().report(4, "KORVextern: Initialization of boundary objects.");
  for (const KORVparse::IRbndrExtern* boundary : block.bndr_ptrV) {
    if (boundary->type != "discharge") {
      getMessageReporter().report(1, "The boundary type '" + boundary->type + "' is unknown.");
      continue;
    }
    auto discharge = std::make_unique<BoundaryDischarge>(boundary->name);
    // The registry gets a bare pointer; boundaries_ takes the ownership below, and moving the
    // unique_ptr leaves the object at its address.
    registerCouplingInterfaceHydr(boundary->name, discharge.get());
    if (network_ != nullptr) network_->acceptBoundary(boundary->name);
    boundaries_.push_back(std::move(discharge));
  }
  if (network_ == nullptr && !boundaries_.empty())
    getMessageReporter().report(
        1, "The KORV_EXTERN region '" + getSubDomainName() +
               "' has boundaries, but the run has no COUPLINGS block: without it there is no "
               "network communication through which its program could send their values.");
}

bool KORVextern::receiveExternalData(double time) {
  // The comparison is strict: data that reach exactly the time asked still lead to a read.
  if (time_ > time || boundaries_.empty() || network_ == nullptr) return true;
  if (!network_->receiveDataPacket(getSubDomainName())) {
    time_ = 1e32;  // nothing more will come: nobody waits for it
    return true;
  }
  if (network_->getNumQueuedBoundaries() < static_cast<int>(boundaries_.size())) return false;
  std::vector<Korvella::DataPacket*> packets;
  double smallest = 1e32;
  bool any = false;
  for (const auto& boundary : boundaries_) {
    // The false leaves the packets queued, since only their times are needed here;
    // fetchDataPackets releases them later.
    if (network_->fetchDataPackets(boundary->getName(), packets, false) == 0) continue;
    smallest = std::min(smallest, packets.back()->getTime());
    any = true;
  }
  if (!any) return false;
  // If every newest time is 1e32, the minimum cannot be told from its start value, and the time
  // becomes -1.
  time_ = smallest == 1e32 ? -1.0 : smallest;
  return true;
}

int KORVextern::fetchDataPackets(const std::string& boundary,
                                 std::vector<Korvella::DataPacket*>& packets) {
  if (network_ == nullptr) return 0;
  return network_->fetchDataPackets(boundary, packets, true);
}

void KORVextern::runSteps(int) {
  // Its own time is never greater than itself, so the early return on time_ > time does not stop
  // the step from reading.
  if (receiveExternalData(time_)) updateCouplingInterfaces();
}

const std::vector<Korvella::GrainClass>* KORVextern::getGrainClasses() const {
  getMessageReporter().report(1, "getGrainClasses() should not be called");
  return nullptr;
}

double KORVextern::getMinWaterDepth() const {
  getMessageReporter().report(1, "The minimum water depth of the external region '" +
                                     getSubDomainName() +
                                     "' was asked for: an external program has none.");
  return 0.0;
}

}  // namespace KorvExtern
