// The TCP exchange of a run with external programs, as the Domain sets it up: one communicator
// per run, made from the COUPLINGS PARAMETER block whenever the run has a COUPLINGS block,
// before any sub-domain exists, and asked to open one connection per KORV_EXTERN region. The
// external sub-domains and the network outputs of the models use it through the Domain.
#pragma once

#include "KORVcoupling/DataPacket.h"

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
};

}  // namespace Korvella
