/*
 * Plays the engine's counterpart over one loopback TCP connection. Either listenOn followed by
 * acceptEngine, or connectTo alone, fills socket_, which write and readMessage then use. Reading
 * goes through pending_, which carries bytes beyond one message over to the next call. Limits
 * become deadlines on the steady clock, so repeated waits within a call share one budget.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iomanip>
#include <sstream>
#include <thread>

namespace Korvella::test {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in addressOf(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  return address;
}

// Waits for the events within the milliseconds left; false when none came.
bool ready(int socket, short events, Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A negative timeout would make poll wait without end, so a spent deadline has to return here.
  if (left <= 0) return false;
  pollfd request{socket, events, 0};
  return poll(&request, 1, static_cast<int>(left)) > 0;
}

}  // namespace

int freePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = addressOf("127.0.0.1", 0);
  // Port 0 lets the system choose; getsockname then tells which port it took.
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
  close();
  // close() ends just the connection, so the listening socket is released separately.
  if (listening_ >= 0) ::close(listening_);
}

int LoopbackPeer::listenOn(int port) {
  listening_ = socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  // Lets the bind succeed while earlier connections on the same port still linger in TIME_WAIT.
  setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = addressOf("127.0.0.1", port);
  if (bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  listen(listening_, 4);
  socklen_t length = sizeof address;
  getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool LoopbackPeer::acceptEngine(std::chrono::milliseconds limit) {
  if (!ready(listening_, POLLIN, Clock::now() + limit)) return false;
  socket_ = accept(listening_, nullptr, nullptr);
  return socket_ >= 0;
}

bool LoopbackPeer::connectTo(int port, std::chrono::milliseconds limit, const std::string& from) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    // Each try takes a new socket, since one whose connect failed cannot be portably used again.
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = addressOf(from, 0);
    // Binding before connecting fixes the source address the engine sees; port 0 leaves the local
    // port to the system.
    bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in engine = addressOf("127.0.0.1", port);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&engine), sizeof engine) == 0) return true;
    ::close(socket_);
    socket_ = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool LoopbackPeer::write(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that would
    // end the test process. send may take only part of the bytes, hence the loop.
    const ssize_t done = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    sent += static_cast<std::size_t>(done);
  }
  return true;
}

std::string LoopbackPeer::dischargePacket(const std::string& boundary, double time,
                                          double value) {
  std::ostringstream xml;
  // The default of 6 digits would write a time of 1234.5678 as 1234.57.
  xml << std::setprecision(12) << "<Data boundary=\"" << boundary
      << "\" encoding=\"ascii\" size=\"1\" time=\"" << time << "\" timestep=\"1\" type=\"Q\">"
      << value << "</Data>";
  return xml.str();
}

std::optional<std::string> LoopbackPeer::readMessage(std::chrono::milliseconds limit) {
  if (socket_ < 0) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + limit;
  const std::string end = "</Data>";
  for (;;) {
    // Buffered bytes are searched before any wait. With "<Data>a</Data><Data>b" pending, the tag
    // is at 7, so 14 characters are returned and "<Data>b" stays for the next call.
    const std::size_t at = pending_.find(end);
    if (at != std::string::npos) {
      std::string message = pending_.substr(0, at + end.size());
      pending_.erase(0, at + end.size());
      return message;
    }
    if (!ready(socket_, POLLIN, deadline)) return std::nullopt;
    char buffer[65536];
    const ssize_t received = recv(socket_, buffer, sizeof buffer, 0);
    if (received < 0 && errno == EINTR) continue;
    // Zero means the engine closed its side; an incomplete message is not returned.
    if (received <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(received));
  }
}

std::vector<std::string> LoopbackPeer::readUntilClosed(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::vector<std::string> messages;
  while (Clock::now() < deadline) {
    // Passes on just the time left: of 1000 ms, a message that took 300 ms leaves 700 ms for the
    // next.
    std::optional<std::string> message = readMessage(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    if (!message) break;
    messages.push_back(*message);
  }
  return messages;
}

void LoopbackPeer::close() {
  if (socket_ >= 0) ::close(socket_);
  // The reset keeps the destructor from closing the same descriptor again after an explicit close.
  socket_ = -1;
}

}  // namespace Korvella::test
