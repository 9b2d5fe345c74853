// TcpCommunicator: the exchange of a run with external programs over IPv4 TCP connections, one
// per KORV_EXTERN region. In the server role it listens on its own address and port and takes
// one connecting program per region, in the order of the regions (a program connecting from
// another address than the region's "ip" is turned away with a warning); in the client role it
// connects to each region's program. Every message is one XML data packet that ends with
// "</Data>" (MessageFramer); a received packet is filed under its boundary name until the
// external sub-domain takes it (PacketQueues), packets for names no region has are dropped
// with a warning.
//
// The peers are untrusted: every blocking call waits through poll() within NetworkLimits, a
// connection sends no more than the largest packet without its end tag, a faulty packet is
// refused, and sends never raise SIGPIPE. Each fault is an error (level 1) naming the region;
// a connection that failed is closed and never asked again. With "log_network" every packet
// received and sent is written to "network.log" in the working directory, each flushed as it
// comes (OutputTextFile); a continued run goes on with it (openLog).
#pragma once

#include "KORVcoupling/MessageFramer.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVcoupling/NetworkLimits.h"
#include "KORVcoupling/PacketQueues.h"

#include "KORVcore/OutputTextFile.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {

class TcpCommunicator : public NetworkCommunicator {
public:
  explicit TcpCommunicator(const NetworkSettings& settings, NetworkLimits limits = {});
  // Closes the connections, the listening socket and the log.
  ~TcpCommunicator() override;
  TcpCommunicator(const TcpCommunicator&) = delete;
  TcpCommunicator& operator=(const TcpCommunicator&) = delete;

  void openConnections(const std::vector<std::string>& names,
                       const std::vector<std::string>& addresses,
                       const std::vector<int>& ports) override;
  int getSocket(const std::string& name) override;
  void sendXmlData(int socket, DataPacket& packet) override;
  void openLog(std::optional<double> continuedFrom) override;
  void acceptBoundary(const std::string& boundaryName) override { queues_.accept(boundaryName); }
  bool receiveDataPacket(const std::string& name) override;
  int getNumQueuedBoundaries() const override { return queues_.numBoundaries(); }
  int fetchDataPackets(const std::string& boundaryName, std::vector<DataPacket*>& packets,
                       bool release) override {
    return queues_.fetch(boundaryName, packets, release);
  }

private:
  struct Connection {
    std::string name;  // of the external sub-domain
    int socket = -1;   // -1 once it failed
    MessageFramer framer;
    // When the first bytes of the message not yet complete came; none while none waits.
    std::optional<std::chrono::steady_clock::time_point> messageBegan;
  };

  void initServer();
  void acceptAsServer(const std::vector<std::string>& names,
                      const std::vector<std::string>& addresses, const std::vector<int>& ports);
  // A connecting program from the expected address (any when empty) within the accept limit,
  // its numeric address; -1 after the error.
  int acceptConnection(const std::string& name, const std::string& expected,
                       std::string& address);
  void connectAsClient(const std::vector<std::string>& names,
                       const std::vector<std::string>& addresses, const std::vector<int>& ports);
  // Enters the connection under its key and name (an entry there already stays).
  void enter(const std::string& name, const std::string& key, int socket);
  // The next message of the connection; none after the error that ended the connection.
  std::optional<std::string> readDataPacket(Connection& connection);
  // Reports the error (level 1) and closes the connection.
  void fail(Connection& connection, const std::string& text);
  Connection* connectionNamed(const std::string& name);
  Connection* connectionWithSocket(int socket);
  void log(const char* action, int socket, const DataPacket& packet);

  NetworkSettings settings_;
  NetworkLimits limits_;
  int serverSocket_ = -1;
  std::vector<std::string> keys_;  // address and port of every connection made
  std::vector<Connection> connections_;
  PacketQueues queues_;
  std::vector<char> receiveBuffer_;
  OutputTextFile log_;
  std::optional<double> logFrom_;  // a continued log: the time up to which it holds the packets
};

}  // namespace Korvella
