// LoopbackPeer: the external program of the tests and benches, on 127.x addresses only. It
// listens (for an engine in the client role) or connects (to an engine in the server role,
// trying again for a bounded time while the engine is not yet listening), writes raw bytes or
// whole data packets, and reads the engine's messages; every wait is bounded.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Korvella::test {

// A free TCP port on 127.0.0.1 at the moment of the call.
int freePort();

class LoopbackPeer {
public:
  LoopbackPeer() = default;
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  // Listens on 127.0.0.1 (port 0: one the system chooses); the port.
  int listenOn(int port);
  // Takes the engine's connection within the limit; false when none came.
  bool acceptEngine(std::chrono::milliseconds limit);
  // Connects from the local address (127.0.0.1 or another 127.x) to the engine, trying again
  // until the limit; false when it never listened.
  bool connectTo(int port, std::chrono::milliseconds limit,
                 const std::string& from = "127.0.0.1");

  // Writes all bytes; false once the engine closed the connection.
  bool write(const std::string& bytes);
  // The XML of a discharge packet of one value for the boundary.
  static std::string dischargePacket(const std::string& boundary, double time, double value);
  // The next message of the engine (up to "</Data>") within the limit; none when the limit ran
  // out or the engine closed the connection.
  std::optional<std::string> readMessage(std::chrono::milliseconds limit);
  // Reads until the engine closes the connection or the limit runs out; the messages.
  std::vector<std::string> readUntilClosed(std::chrono::milliseconds limit);
  void close();

private:
  int listening_ = -1;
  int socket_ = -1;
  std::string pending_;
};

}  // namespace Korvella::test
