/*
 * Exchanges data packets over TCP with the external programs coupled to the run, either as the
 * server they connect to or as their client. Opening makes a named connection per external region;
 * receiving looks it up by name, cuts one message out of the byte stream, parses it and files it
 * in the packet queues, while sending looks it up by socket number. Waits are bounded by the
 * limits given at construction, with sockets switched to non-blocking for this. A failed
 * connection stays in the list with socket -1, so later calls on it return quietly after the first
 * error. The optional log must be opened before packets appear in it.
 */
#include "KORVcoupling/TcpCommunicator.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ContinuedFile.h"
#include "KORVcore/Settings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>

namespace Korvella {

namespace {

using Clock = std::chrono::steady_clock;

// Level 1 is the error level. Callers don't rely on this call ending the run: they do their own
// clean-up after it and return or go on.
void reportError(const std::string& text) { getMessageReporter().report(1, text); }

// The system's text of an error number, in one line.
std::string systemText(int error) {
  // Copied at once, since strerror may reuse its buffer on a later call.
  std::string text = std::strerror(error);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.substr(0, 1023);
}

std::string secondsOf(std::chrono::milliseconds limit) {
  return KORVtools::toString(static_cast<double>(limit.count()) / 1000.0);
}

// A socket that poll called ready may still have nothing to give, for instance when a waiting
// connection was dropped in between. In blocking mode the accept, recv or send that follows could
// then hang past its deadline; in this mode it returns EAGAIN and the caller waits again.
void makeNonBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL, 0);
  fcntl(socket, F_SETFL, flags | O_NONBLOCK);
}

// Waits until the socket may be read (events POLLIN) or written (POLLOUT), at most until the
// deadline; false when the time ran out.
bool waitFor(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    // Recomputed on each pass, so an interrupted poll goes on with what is left instead of
    // starting the whole wait anew. The cast drops fractions: with 0.4 ms left the count is 0 and
    // the wait is over.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd request{socket, events, 0};
    // The cap keeps the wait within poll's int argument: 1 << 30 ms is about 12 days. A longer
    // wait goes round the loop again, as does a poll that returns 0, and the check above then
    // decides whether time has run out.
    const int ready = poll(&request, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    // Also true when poll flags an error or a hang-up rather than the wanted event; the next call
    // on the socket finds out which.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the call that follows reports the fault
  }
}

// The IPv4 addresses of a host name or numeric address; none when it does not resolve.
std::vector<std::string> addressesOf(const std::string& host) {
  addrinfo hints{};
  // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid; the stream
  // type keeps an address from being listed once per socket type.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<std::string> addresses;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr)
      addresses.emplace_back(text);
  }
  freeaddrinfo(found);
  return addresses;
}

// The numeric host text of a peer address, without the port.
std::string peerAddressOf(const sockaddr_storage& address, socklen_t length) {
  char host[64] = {};
  // NI_NUMERICHOST avoids a name lookup and gives the same notation as inet_ntop in addressesOf,
  // so acceptConnection can compare the two as text. The empty text returned on failure matches no
  // expected address.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, nullptr,
                  0, NI_NUMERICHOST) != 0)
    return std::string();
  std::string text = host;
  return text.substr(0, text.find(' '));
}

// " for the boundary '<name>' at time <time>", as far as the packet tells them.
std::string packetNamed(const DataPacket& packet) {
  const auto& attributes = packet.getAttributes();
  const auto boundary = attributes.find("boundary");
  const auto time = attributes.find("time");
  std::string text;
  if (boundary != attributes.end()) text += " for the boundary '" + boundary->second + "'";
  if (time != attributes.end()) text += " at the time '" + time->second + "'";
  return text;
}

std::string keyOf(const std::string& address, int port) { return address + std::to_string(port); }

// The first line of a packet in the log begins so; a later one tells the packet's time.
const std::string logRecordStart = "Data packet ";
// This text is searched for here but not written here: packet.print writes the lines of a record
// after its first, so the two have to agree or no logged packet has a time.
const std::string logTimeLine = "Attribute: time Value: ";

// The count of the log's first packets whose time a run continued from `time` keeps.
std::size_t loggedUpTo(const std::string& path, double time) {
  // Counting stops at the first packet that is not kept, whatever follows it. With three packets
  // of which the second is refused, the start of the second counts the first, and the start of the
  // third finds the second refused and returns 1. A packet without a time line counts as refused,
  // and a file that can't be opened gives 0.
  std::ifstream file(path, std::ios::binary);
  std::size_t count = 0;
  bool inPacket = false;
  std::optional<double> packetTime;
  const auto kept = [&] { return inPacket && packetTime && ContinuedFile::keptAt(*packetTime, time); };
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(logRecordStart, 0) == 0) {
      if (inPacket && !kept()) return count;
      count += inPacket ? 1 : 0;
      inPacket = true;
      // Without the reset a packet lacking a time would be judged by the time of the one before
      // it.
      packetTime.reset();
    } else if (const std::size_t at = line.find(logTimeLine); inPacket && !packetTime && at != std::string::npos) {
      packetTime = DataPacket::toDouble(line.substr(at + logTimeLine.size()));
    }
  }
  // The last packet has no following start line to settle it, so it is judged here.
  return count + (kept() ? 1 : 0);
}

}  // namespace

// Opens neither sockets nor the log; openConnections and openLog do that.
TcpCommunicator::TcpCommunicator(const NetworkSettings& settings, NetworkLimits limits)
    : settings_(settings), limits_(limits) {
  MessageReporter& reporter = getMessageReporter();
  reporter.report(3, "do network communicator");
  // readDataPacket caps its receives at maxBuffer, and at no less than 1 byte, so they fit in this
  // buffer. With packetSize 1500 and maxBuffer 1000 it asks for 1000 bytes and the buffer holds
  // 1001.
  receiveBuffer_.resize(static_cast<std::size_t>(std::max(settings.maxBuffer, 1)) + 1);
  reporter.report(3, "chars done");
  reporter.report(3, "do network communicator for done");
}

// A new run opens the log with nothing kept. A continued run first counts the packets up to the
// restart's time, keeps that many records and remembers the time in logFrom_, by which log()
// leaves out packets the kept part already covers. If the file can't be opened the error is
// reported and the run goes on without a log.
void TcpCommunicator::openLog(std::optional<double> continuedFrom) {
  if (!settings_.log) return;
  getMessageReporter().report(3, "in log data");
  const std::string path = resolvePath("network.log", "");
  std::optional<ContinuedFile> kept;
  if (continuedFrom) {
    logFrom_ = continuedFrom;
    // (A record's first line tells no time: they count as of the restart's.)
    const auto record = [&](const std::string& line) -> std::optional<double> {
      if (line.rfind(logRecordStart, 0) == 0) return *continuedFrom;
      return std::nullopt;
    };
    kept = ContinuedFile::keepFirst(path, loggedUpTo(path, *continuedFrom), *continuedFrom, "", {record, true});
  }
  if (!log_.open(path, kept ? &*kept : nullptr, OutputTextFile::Kind::records))
    reportError("could not open file '" + path + "' for writing.");
}

TcpCommunicator::~TcpCommunicator() {
  // Connections closed by fail() hold -1 and are skipped: their old descriptor number may since
  // have been given to another open file.
  for (Connection& connection : connections_)
    if (connection.socket >= 0) close(connection.socket);
  if (serverSocket_ >= 0) close(serverSocket_);
}

// The three lists run in parallel: entry i of each describes the same external region. Without
// names no socket is made at all, not even the server's. A region whose connection fails gets no
// entry, and the others are still tried.
void TcpCommunicator::openConnections(const std::vector<std::string>& names,
                                      const std::vector<std::string>& addresses,
                                      const std::vector<int>& ports) {
  if (names.empty()) return;
  connections_.reserve(names.size());
  if (settings_.server) {
    initServer();
    if (serverSocket_ >= 0) acceptAsServer(names, addresses, ports);
  } else {
    connectAsClient(names, addresses, ports);
  }
}

// Success shows in serverSocket_: it is -1 after a failure, which openConnections checks before it
// accepts anyone. Only the first address that getaddrinfo returns is tried.
void TcpCommunicator::initServer() {
  getMessageReporter().report(3, "Initialization of server");
  serverSocket_ = socket(AF_INET, SOCK_STREAM, 0);
  if (serverSocket_ < 0) {
    reportError("error in initServer(): socket() failed: " + std::to_string(errno));
    return;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* own = nullptr;
  const int resolved = getaddrinfo(settings_.address.c_str(),
                                   std::to_string(settings_.port).c_str(), &hints, &own);
  if (resolved != 0) {
    reportError("error in initServer(): getaddrinfo error: " +
                std::string(gai_strerror(resolved)).substr(0, 1023));
    close(serverSocket_);
    serverSocket_ = -1;
    return;
  }
  const int reuse = 1;
  // Lets a run started soon after another bind the same port while old connections still linger in
  // TIME_WAIT. A failure here is reported but not fatal, as bind may succeed anyway.
  if (setsockopt(serverSocket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0)
    reportError("error in initServer(): setsockopt");
  if (bind(serverSocket_, own->ai_addr, own->ai_addrlen) != 0) {
    // errno goes into the message before freeaddrinfo and close, either of which could change it.
    reportError("error in initServer(): server could not bind on given adress and port. bind() "
                "failed: " +
                std::to_string(errno));
    freeaddrinfo(own);
    close(serverSocket_);
    serverSocket_ = -1;
    return;
  }
  char bound[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(own->ai_addr)->sin_addr, bound,
            sizeof bound);
  // Freed only now, because bind and the address text above read from it.
  freeaddrinfo(own);
  makeNonBlocking(serverSocket_);
  getMessageReporter().report(3, "Server is listening on ip: " + std::string(bound) +
                                     ", port: " + std::to_string(settings_.port));
}

// Connections are taken strictly in the order of the names: the program accepted in round i
// belongs to names[i]. Where no address is given to tell programs apart, the order in which they
// connect decides which region they serve. A round that fails leaves its region without a
// connection and moves on to the next.
void TcpCommunicator::acceptAsServer(const std::vector<std::string>& names,
                                     const std::vector<std::string>& addresses,
                                     const std::vector<int>& ports) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // Repeating listen on a socket that already listens is harmless; it just sets the queue length
    // again.
    if (listen(serverSocket_, 32) != 0) {
      reportError("Network: listen() failed.");
      continue;
    }
    getMessageReporter().report(3, "Network: waiting for incoming connection nr. (" + number +
                                       ") ...");
    std::string peer;
    const int socket = acceptConnection(names[i], addresses[i], peer);
    if (socket < 0) continue;
    getMessageReporter().report(3, "Network: incoming request from ip '" + peer +
                                       "' received. Connection nr. (" + number +
                                       ") established.");
    const std::string key = keyOf(addresses[i], ports[i]);
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
      reportError("Network: connection with ip_address = " + addresses[i] +
                  " and port = " + std::to_string(ports[i]) + " already exists.");
    enter(names[i], key, socket);
  }
}

// Returns the socket, or -1 after reporting an error, and puts the peer's numeric address in the
// last argument. An empty expected address admits any peer. A given one is resolved once
// beforehand; if it doesn't resolve, the allowed list is empty and peers are refused until the
// time is up.
int TcpCommunicator::acceptConnection(const std::string& name, const std::string& expected,
                                      std::string& address) {
  const std::vector<std::string> allowed = expected.empty() ? std::vector<std::string>()
                                                            : addressesOf(expected);
  // Set once for the whole loop, so refused or aborted connections don't prolong the wait: with a
  // limit of 60 s and a stranger refused after 50 s, 10 s remain for the right program.
  const Clock::time_point deadline = Clock::now() + limits_.accept;
  for (;;) {
    if (!waitFor(serverSocket_, POLLIN, deadline)) {
      reportError("Network: no external program connected within " + secondsOf(limits_.accept) +
                  " s for the KORV_EXTERN region '" + name + "'.");
      return -1;
    }
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int socket = accept(serverSocket_, reinterpret_cast<sockaddr*>(&peer), &length);
    if (socket < 0) {
      // These errors mean a signal or a connection that vanished between poll and accept, not a
      // broken server socket, so waiting goes on.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
        continue;
      reportError("accept() failed. Incoming network request could not be accepted. Error:" +
                  systemText(errno));
      return -1;
    }
    address = peerAddressOf(peer, length);
    if (!expected.empty() &&
        std::find(allowed.begin(), allowed.end(), address) == allowed.end()) {
      getMessageReporter().report(
          2, "Network: the connection from '" + address + "' was refused: the KORV_EXTERN "
             "region '" + name + "' expects its program at '" + expected + "'.");
      close(socket);
      continue;
    }
    // On Linux an accepted socket does not inherit the non-blocking mode of the listening one.
    makeNonBlocking(socket);
    return socket;
  }
}

void TcpCommunicator::connectAsClient(const std::vector<std::string>& names,
                                      const std::vector<std::string>& addresses,
                                      const std::vector<int>& ports) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& ip = addresses[i];
    getMessageReporter().report(3, "Network: trying to create a connection with ip '" + ip +
                                       "' ...");
    // The leading :: is needed because the variable being declared already hides the function of
    // the same name.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
      reportError("socket() failed: " + systemText(errno));
      continue;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* peer = nullptr;
    const int resolved =
        getaddrinfo(ip.c_str(), std::to_string(ports[i]).c_str(), &hints, &peer);
    if (resolved != 0) {
      reportError("getaddrinfo() failed. Please check the given ip-address: " + ip +
                  " and the internet connection. Error: " + gai_strerror(resolved));
      close(socket);
      continue;
    }
    // Set before connect, which then returns EINPROGRESS at once and leaves the waiting to waitFor
    // with its own limit instead of the system's much longer one.
    makeNonBlocking(socket);
    int fault = 0;
    if (connect(socket, peer->ai_addr, peer->ai_addrlen) != 0) {
      fault = errno;
      if (fault == EINPROGRESS) {
        // Assumed until proven otherwise: if waitFor runs out, this value remains and the error
        // text speaks of a timeout.
        fault = ETIMEDOUT;
        if (waitFor(socket, POLLOUT, Clock::now() + limits_.connect)) {
          socklen_t length = sizeof fault;
          // A socket turns writable when the attempt ends, whether it succeeded or not. SO_ERROR
          // tells which: it overwrites fault with 0 for a connection or with the cause, such as
          // ECONNREFUSED.
          getsockopt(socket, SOL_SOCKET, SO_ERROR, &fault, &length);
        }
      }
    }
    freeaddrinfo(peer);
    if (fault != 0) {
      reportError("connect() failed. No connection to the server with the ip: " + ip +
                  " could be established. Error: " + systemText(fault));
      close(socket);
      continue;
    }
    enter(names[i], keyOf(ip, ports[i]), socket);
    getMessageReporter().report(3, "Network: connection established with ip '" + ip + "'.");
  }
}

// Stores name and socket together, since receiving finds the connection by the one and sending by
// the other.
void TcpCommunicator::enter(const std::string& name, const std::string& key, int socket) {
  keys_.push_back(key);
  if (connectionNamed(name) != nullptr) return;
  Connection connection;
  connection.name = name;
  connection.socket = socket;
  connections_.push_back(std::move(connection));
}

// Also finds connections that have failed; callers tell them by the socket -1. A null result means
// that none was ever entered under the name.
TcpCommunicator::Connection* TcpCommunicator::connectionNamed(const std::string& name) {
  for (Connection& connection : connections_)
    if (connection.name == name) return &connection;
  return nullptr;
}

TcpCommunicator::Connection* TcpCommunicator::connectionWithSocket(int socket) {
  // The test for a socket of 0 or more matters because all failed connections hold -1: sending to
  // the -1 that getSocket returns must match none of them.
  for (Connection& connection : connections_)
    if (connection.socket == socket && socket >= 0) return &connection;
  return nullptr;
}

int TcpCommunicator::getSocket(const std::string& name) {
  const Connection* connection = connectionNamed(name);
  if (connection == nullptr) {
    reportError("Network: no open connection could be found for korvExterb = '" + name + "'.");
    return -1;
  }
  return connection->socket;
}

// Ends the connection but keeps its entry, which is how receiveDataPacket tells a connection that
// failed, and was reported, from one that never existed. There is no reconnecting.
void TcpCommunicator::fail(Connection& connection, const std::string& text) {
  reportError(text);
  if (connection.socket >= 0) close(connection.socket);
  connection.socket = -1;
}

// Handles one message, waiting for it if need be. True means a message was read and parsed, not
// that a packet was queued: one for an unknown boundary is dropped with a warning and still gives
// true. On false the connection is missing or has been closed.
bool TcpCommunicator::receiveDataPacket(const std::string& name) {
  Connection* connection = connectionNamed(name);
  if (connection == nullptr) {
    reportError("Network: no open connection could be found for korvExterb = '" + name + "'.");
    return false;
  }
  if (connection->socket < 0) return false;
  const int socket = connection->socket;
  const std::optional<std::string> message = readDataPacket(*connection);
  if (!message) return false;
  // Packets come from the queues' own stock, and each path from here on has to hand this one back
  // or file it, or the stock shrinks. An empty stock ends the connection, as the message already
  // read would otherwise be lost unnoticed.
  DataPacket* packet = queues_.take();
  if (packet == nullptr) {
    fail(*connection, "The external program '" + name + "' sent more data packets than the " +
                          "engine keeps until its external regions take them.");
    return false;
  }
  packet->clear();
  const std::string fault = packet->readFromXml(*message);
  if (!fault.empty()) {
    queues_.giveBack(packet);
    fail(*connection, "The external program '" + name + "' sent a faulty data packet" +
                          packetNamed(*packet) + ": " + fault);
    return false;
  }
  // Logged before the boundary is checked, so dropped packets appear in the log too.
  log("recieved from", socket, *packet);
  if (!queues_.accepts(packet->getBoundary())) {
    getMessageReporter().report(2, "Network: a data packet of the external program '" + name +
                                       "' for the boundary '" + packet->getBoundary() +
                                       "' was dropped: no KORV_EXTERN region has a boundary of "
                                       "that name.");
    queues_.giveBack(packet);
    return true;
  }
  queues_.file(packet);
  return true;
}

std::optional<std::string> TcpCommunicator::readDataPacket(Connection& connection) {
  const std::string& name = connection.name;
  // At least 1, because a receive of 0 bytes returns 0, which below would be taken for a closed
  // connection.
  const std::size_t chunk = static_cast<std::size_t>(
      std::max(1, std::min(settings_.packetSize, settings_.maxBuffer)));
  for (;;) {
    // Asked before reading, as one receive may bring several messages; those already complete are
    // handed out call by call without touching the socket.
    if (std::optional<std::string> message = connection.framer.next()) {
      // What follows the message in the same receive begins the next one now.
      connection.messageBegan = Clock::now();
      return message;
    }
    const bool begun = connection.framer.hasPending();
    // With nothing pending the start time is void, including the one set above when a message was
    // handed out and no bytes followed it. With bytes pending it is set once and then left alone,
    // so later pieces don't move it.
    if (!begun) connection.messageBegan = std::nullopt;
    else if (!connection.messageBegan) connection.messageBegan = Clock::now();
    // Two limits apply: one for the silence between messages and one for completing a message. If
    // the first bytes are noticed at 10 s and the message limit is 5 s, the deadline stays at 15 s
    // however many pieces arrive.
    const std::chrono::milliseconds limit = begun ? limits_.message : limits_.nextMessage;
    // A begun message must be complete within the limit however its bytes trickle in.
    const Clock::time_point deadline = begun ? *connection.messageBegan + limit : Clock::now() + limit;
    if (!waitFor(connection.socket, POLLIN, deadline)) {
      fail(connection, begun ? "The external program '" + name + "' did not complete its data " +
                                   "packet within " + secondsOf(limit) + " s."
                             : "The external program '" + name + "' sent no data within " +
                                   secondsOf(limit) + " s.");
      return std::nullopt;
    }
    const ssize_t received = recv(connection.socket, receiveBuffer_.data(), chunk, 0);
    // The peer closed its side; a partly received message is given up with the connection.
    if (received == 0) {
      fail(connection, "external program '" + name + "' closed the connection");
      return std::nullopt;
    }
    if (received < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      fail(connection, "external program '" + name + "': " + systemText(errno));
      return std::nullopt;
    }
    // A stream that does not contain the end tag would otherwise make the framer's store grow
    // without bound.
    if (!connection.framer.append(receiveBuffer_.data(), static_cast<std::size_t>(received))) {
      fail(connection, "The external program '" + name + "' sent more than " +
                           std::to_string(MessageFramer::maxMessageLength) +
                           " bytes without the end of a data packet (\"" +
                           MessageFramer::endTag + "\").");
      return std::nullopt;
    }
  }
}

// Returns when the whole packet has been handed to the system or the connection has failed; there
// is no return value, and a failure shows in the reported error and the closed socket. A socket of
// -1 is ignored quietly. The packet is logged before it is sent, so an entry does not prove
// delivery.
void TcpCommunicator::sendXmlData(int socket, DataPacket& packet) {
  Connection* connection = connectionWithSocket(socket);
  if (connection == nullptr) return;  // none made (its error reported) or failed before
  log("send to", socket, packet);
  const std::string text = packet.toXml();
  if (text.empty()) {
    reportError("error in NetworkServer: sendDataPacket() failed. No data is available.");
    return;
  }
  const std::size_t chunk = static_cast<std::size_t>(std::max(settings_.packetSize, 1));
  int shortSends = 0;
  std::size_t sent = 0;
  // One deadline for the whole packet, not for each piece, so a peer that reads very slowly can't
  // hold up the run beyond the limit.
  const Clock::time_point deadline = Clock::now() + limits_.message;
  while (sent < text.size()) {
    if (!waitFor(socket, POLLOUT, deadline)) {
      fail(*connection, "Sending to the external program '" + connection->name +
                            "' failed: it took no data within " + secondsOf(limits_.message) +
                            " s.");
      return;
    }
    // With 2500 bytes and a packetSize of 1000 the calls ask for 1000, 1000 and 500. If the second
    // takes only 400, sent is 1400, the next calls ask for 1000 and 100, and shortSends is 1.
    const std::size_t asked = std::min(chunk, text.size() - sent);
    // MSG_NOSIGNAL turns a write to a closed connection into the error EPIPE, handled below;
    // without it SIGPIPE would by default end the whole process.
    const ssize_t done = send(socket, text.data() + sent, asked, MSG_NOSIGNAL);
    if (done < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      fail(*connection,
           "Sending to the external program '" + connection->name + "' failed: " +
               systemText(errno));
      return;
    }
    if (static_cast<std::size_t>(done) < asked) ++shortSends;
    sent += static_cast<std::size_t>(done);
  }
  if (shortSends > 0)
    std::cout << "sendXmlData could not sent all data at once: " << shortSends
              << " send-calls were needed to send the data." << std::endl;
}

// In a continued run, packets whose time the kept part of the log covers are left out, so they
// don't appear twice. Packets without a time attribute can't be compared and are written
// regardless.
void TcpCommunicator::log(const char* action, int socket, const DataPacket& packet) {
  if (!log_.is_open()) return;
  if (logFrom_) {
    const auto time = packet.getAttributes().find("time");
    if (time != packet.getAttributes().end() && ContinuedFile::keptAt(DataPacket::toDouble(time->second), *logFrom_))
      return;
  }
  log_ << logRecordStart << action << " socket " << socket << ":" << '\n';
  packet.print(log_);
  log_.written();
}

}  // namespace Korvella
