// A network communicator for tests of senders: it knows one external sub-domain, "ext", on
// socket 7, and records every packet sent as one line: the socket, the attributes in name order
// ("name=value") and, after " | ", the encoded values.
//
//   7 byteorder=little_endian encoding=ascii location=C1 size=1 time=0.5 timestep=0.5 type=A | 0.5
#pragma once

#include "KORVcoupling/NetworkCommunicator.h"

#include <string>
#include <vector>

namespace Korvella::testing {

class RecordingCommunicator : public NetworkCommunicator {
public:
  void openConnections(const std::vector<std::string>&, const std::vector<std::string>&,
                       const std::vector<int>&) override {}
  int getSocket(const std::string& name) override { return name == "ext" ? 7 : -1; }
  void sendXmlData(int socket, DataPacket& packet) override {
    std::string line = std::to_string(socket);
    for (const auto& [name, value] : packet.getAttributes()) line += " " + name + "=" + value;
    sent.push_back(line + " | " + packet.getText());
  }

  std::vector<std::string> sent;
};

}  // namespace Korvella::testing
