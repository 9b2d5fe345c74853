/*
 * Sends chosen plain values of a whole domain to one partner through the network communicator. The
 * constructor fixes the list of selected locations and refuses requests that cannot be sent, so
 * that writeIfDue can fill the packet without further tests. At a due time writeIfDue takes and
 * converts the values with the base class and reuses one packet: the attributes shared by the
 * record are set once, while type and numbers are replaced before each send.
 */
#include "KORVplane/output/KPOutputAllNetwork.h"

#include "KORVcore/KorvTools.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

std::unique_ptr<OutputAllNetwork> OutputAllNetwork::create(const std::string& format, const OutputAllSetup& setup,
                                                           Korvella::NetworkCommunicator& communicator,
                                                           const std::string& partner, const std::vector<int>& ids) {
  if (format != "ascii") korv::fail("unknown format for tcp-ip network exchange: " + format);
  return std::make_unique<OutputAllNetwork>(setup, communicator, partner, ids);
}

OutputAllNetwork::OutputAllNetwork(const OutputAllSetup& setup, Korvella::NetworkCommunicator& communicator,
                                   const std::string& partner, const std::vector<int>& ids)
    : OutputAllBase(setup), communicator_(communicator), socket_(communicator.getSocket(partner)) {
  if (!trackValueIdx_.empty()) korv::fail("Data Tracking in output not possible in case of network communication.");
  // Looping over the locations instead of the ids keeps the mesh order and selects a location once
  // even if its id is repeated: with locations numbered 10, 20 and 30, the ids {30, 10, 30} give
  // the indices 0 and 2.
  for (std::size_t i = 0; i < numItems_; ++i)
    if (ids.empty() || std::find(ids.begin(), ids.end(), locationNumber(i)) != ids.end()) selected_.push_back(i);
  const char* kind = nodeCentered_ ? " node" : " element";
  if (selected_.empty()) korv::fail(std::string("The network output selects no") + kind + " with its 'ids'.");
  // writeIfDue writes one packet entry per selected location without a bounds test, so this limit
  // has to hold before any record is made.
  if (selected_.size() > Korvella::DataPacket::maxValues)
    korv::fail("A network output sends at most " + std::to_string(Korvella::DataPacket::maxValues) +
               " values per packet, but " + std::to_string(selected_.size()) + kind +
               "s are selected; select fewer with 'ids'.");
}

void OutputAllNetwork::writeIfDue(const OutputTime& time) {
  if (!takeDue(time.time)) return;
  takeValues(neededValueIdx_);
  convertValues(neededValueIdx_);
  packet_.clear();
  // The packet carries the time last given to setNetworkCurrentRunTime, not the time.time that
  // decided whether the record is due.
  packet_.setTime(KORVtools::toStringFixed(networkRunTime_, 5));
  packet_.setTimestep(KORVtools::toStringFixed(-1.0, 5));
  packet_.setDataLength(static_cast<int>(selected_.size()));
  packet_.setSize(std::to_string(selected_.size()));
  packet_.setLocation("all");
  packet_.setEncoding("ascii");
  packet_.setByteOrder("little_endian");
  for (const std::size_t value : valueIdx_) {
    packet_.setType(getValueLabel(value, 0));
    const std::vector<double>& values = getCacheEntry(value, 0);
    // The cache holds all locations; k is the place in the packet and selected_[k] the place in
    // the cache.
    for (std::size_t k = 0; k < selected_.size(); ++k) packet_.values()[k] = values[selected_[k]];
    packet_.sendDataPacket();
    communicator_.sendXmlData(socket_, packet_);
  }
}

}  // namespace KorvPlane
