// Data packets per second over a loopback TCP connection, with 1 and with 9999 values each:
// received (a peer writes packets as fast as it can, the communicator frames, decodes and
// queues them, the queue is emptied after each) and sent (the communicator encodes and sends
// a monitor's packet, the peer reads it).
//
//   network_bench [packets per size (20000)]
//
// One line per direction and size: packets per second and megabytes per second of XML.
#include "KORVcoupling/TcpCommunicator.h"

#include "KORVcore/Settings.h"
#include "LoopbackPeer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Korvella::test::LoopbackPeer;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A packet of `count` values for the boundary "q" at the time.
std::string packetOf(int count, double time) {
  std::ostringstream xml;
  xml << std::setprecision(12) << "<Data boundary=\"q\" encoding=\"ascii\" size=\"" << count
      << "\" time=\"" << time << "\" timestep=\"1\" type=\"Q\">";
  for (int i = 0; i < count; ++i) xml << (i > 0 ? ";" : "") << 0.25 * (i % 8);
  xml << "</Data>";
  return xml.str();
}

void report(const char* direction, int values, int packets, std::size_t bytes, double seconds) {
  std::printf("%-8s %5d values: %10.0f packets/s %8.1f MB/s\n", direction, values,
              packets / seconds, static_cast<double>(bytes) * packets / seconds / 1e6);
}

void receive(int values, int packets) {
  Korvella::NetworkSettings settings;
  settings.address = "127.0.0.1";
  settings.port = Korvella::test::freePort();
  settings.maxBuffer = settings.packetSize = 65536;
  auto communicator = std::make_unique<Korvella::TcpCommunicator>(settings);
  communicator->acceptBoundary("q");
  std::vector<std::string> sent;
  for (int i = 0; i < packets; ++i) sent.push_back(packetOf(values, i));
  LoopbackPeer peer;
  std::thread writer([&] {
    if (!peer.connectTo(settings.port, 10s)) return;
    for (const std::string& message : sent) peer.write(message);
    peer.readUntilClosed(60s);
  });
  communicator->openConnections({"ext"}, {""}, {settings.port});
  std::vector<Korvella::DataPacket*> taken;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < packets; ++i) {
    if (!communicator->receiveDataPacket("ext")) break;
    communicator->fetchDataPackets("q", taken, true);
  }
  report("received", values, packets, sent.front().size(), secondsSince(start));
  communicator.reset();  // the writer sees the connection close
  writer.join();
}

void send(int values, int packets) {
  LoopbackPeer peer;
  const int port = peer.listenOn(0);
  std::thread reader([&] {
    if (!peer.acceptEngine(10s)) return;
    peer.readUntilClosed(600s);
  });
  Korvella::NetworkSettings settings;
  settings.server = false;
  settings.maxBuffer = settings.packetSize = 65536;
  auto communicator = std::make_unique<Korvella::TcpCommunicator>(settings);
  communicator->openConnections({"ext"}, {"127.0.0.1"}, {port});
  const int socket = communicator->getSocket("ext");
  Korvella::DataPacket packet;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < packets; ++i) {
    packet.clear();
    packet.setTime(std::to_string(i));
    packet.setTimestep("1");
    packet.setDataLength(values);
    packet.setSize(std::to_string(values));
    packet.setLocation("C1");
    packet.setEncoding("ascii");
    packet.setByteOrder("little_endian");
    packet.setType("Q");
    for (int k = 0; k < values; ++k) packet.values()[static_cast<std::size_t>(k)] = 0.25 * (k % 8);
    packet.sendDataPacket();
    communicator->sendXmlData(socket, packet);
  }
  report("sent", values, packets, packet.toXml().size(), secondsSince(start));
  communicator.reset();  // the reader sees the connection close
  reader.join();
}

}  // namespace

int main(int argc, char** argv) {
  const int packets = argc > 1 ? std::atoi(argv[1]) : 20000;
  Korvella::getSettings().verbosity = 1;
  for (const int values : {1, 9999}) {
    const int count = values == 1 ? packets : std::max(1, packets / 100);
    receive(values, count);
    send(values, count);
  }
  return 0;
}
