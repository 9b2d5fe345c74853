// The TCP exchange of a run with external programs, as the Domain sets it up: one communicator
// per run, made from the COUPLINGS PARAMETER block whenever the run has a COUPLINGS block,
// before any sub-domain exists, and asked to open one connection per KORV_EXTERN region. The
// external sub-domains receive through it the packets their programs send, the network
// outputs of the models send through it; both reach it through the Domain.
#pragma once

#include "KORVcoupling/DataPacket.h"

#include <optional>
#include <string>
#include <vector>

namespace Korvella {

// The settings of the communicator; without a PARAMETER block the defaults below.
struct NetworkSettings {
  bool server = true;                 // listen for the external programs; else connect to them
  std::string address = "localhost";  // own address (server role)
  int port = 5000;                    // own port (server role)
  int maxBuffer = 1000;               // bytes of the receive buffer
  int packetSize = 1000;              // most bytes per receive or send call
  bool log = false;                   // log every packet to "network.log"
};

class NetworkCommunicator {
public:
  virtual ~NetworkCommunicator() = default;
  // One entry per external sub-domain, in the order of the KORV_EXTERN blocks: its name, the
  // address and port of its program (used by a client). Nothing happens without entries;
  // blocks until every connection is made.
  virtual void openConnections(const std::vector<std::string>& names,
                               const std::vector<std::string>& addresses,
                               const std::vector<int>& ports) = 0;
  // The socket of the connection of an external sub-domain; without one an error and -1.
  virtual int getSocket(const std::string& name) = 0;
  // Sends a packet that sendDataPacket has prepared over that socket; blocks until the
  // system took every byte.
  virtual void sendXmlData(int socket, DataPacket& packet) = 0;
  // With the log on, once the regions are made and before any packet: opens "network.log" in
  // the working directory. A continued run (continuedFrom: the time it continues from) goes on
  // with the log of that name: its packets up to that time stay, and the run logs those after
  // it (a program that sends from its start again has what it sent before logged once).
  virtual void openLog(std::optional<double> continuedFrom) {}

  // The receiving side; a communicator that only sends receives nothing.
  // A boundary name of an external sub-domain: packets for other names are dropped.
  virtual void acceptBoundary(const std::string& boundaryName) {}
  // Reads one message from the connection of the external sub-domain, blocking, and files its
  // packet under its boundary name. False when the connection has failed (after its error), so
  // that the sub-domain stops waiting for it.
  virtual bool receiveDataPacket(const std::string& name) { return false; }
  // The number of boundary names that have packets waiting.
  virtual int getNumQueuedBoundaries() const { return 0; }
  // The packets waiting for the boundary, in ascending time, lent into the list (emptied
  // first); with release they stop waiting and stay valid only until the next receive.
  virtual int fetchDataPackets(const std::string& boundaryName, std::vector<DataPacket*>& packets,
                               bool release) {
    packets.clear();
    return 0;
  }
};

}  // namespace Korvella
