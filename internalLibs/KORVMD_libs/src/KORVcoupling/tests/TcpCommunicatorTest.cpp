// The TCP communicator against a loopback peer that plays the external program (127.x only,
// every wait bounded): packets however the peer's writes cut them, the queue order, both
// roles, the network log, and peers that misbehave, each ending its connection with an error
// that names the region within the limits (short ones here).
#include "KORVcoupling/TcpCommunicator.h"

#include "LoopbackPeer.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace Korvella {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPeer;

const auto packet = LoopbackPeer::dischargePacket;

NetworkSettings serverOn(int port) {
  NetworkSettings settings;
  settings.address = "127.0.0.1";
  settings.port = port;
  return settings;
}

NetworkLimits shortLimits() {
  NetworkLimits limits;
  limits.accept = 5s;
  limits.connect = 5s;
  limits.nextMessage = 200ms;
  limits.message = 200ms;
  return limits;
}

class Tcp : public test::SettingsGuard {
protected:
  void SetUp() override {
    getSettings().continueOnError = true;
    getSettings().verbosity = 2;
    getSettings().workingDirectory = korv::testing::testFolder();
  }

  // A server communicator for the region "ext" (its program expected at `from` when given)
  // whose peer runs `play` in its own thread; the console of the set-up.
  test::Console serve(const std::function<void(LoopbackPeer&, int port)>& play,
                      const std::string& expected = "", NetworkSettings settings = {},
                      const NetworkLimits& limits = shortLimits()) {
    const int port = test::freePort();
    if (settings.port == 5000) settings = serverOn(port);
    settings.port = port;
    communicator = std::make_unique<TcpCommunicator>(settings, limits);
    communicator->acceptBoundary("q");
    peerThread = std::thread([this, play, port] { play(peer, port); });
    return test::consoleOf(
        [&] { communicator->openConnections({"ext"}, {expected}, {port}); });
  }
  void TearDown() override {
    if (peerThread.joinable()) peerThread.join();
    communicator.reset();
    test::SettingsGuard::TearDown();
  }
  // The values waiting for the boundary, in their order.
  std::vector<double> waiting(const std::string& boundary) {
    std::vector<DataPacket*> packets;
    communicator->fetchDataPackets(boundary, packets, false);
    std::vector<double> values;
    for (const DataPacket* packet : packets) values.push_back(packet->values()[0]);
    return values;
  }

  LoopbackPeer peer;
  std::thread peerThread;
  std::unique_ptr<TcpCommunicator> communicator;
};

TEST_F(Tcp, PacketsArriveWhereverThePeersWritesCutThemAndWaitInTimeOrder) {
  serve([](LoopbackPeer& peer, int port) {
    ASSERT_TRUE(peer.connectTo(port, 5s));
    peer.write(packet("q", 2.0, 20.0) + "\n" + packet("q", 1.0, 10.0));  // two in one write
    const std::string third = packet("q", 3.0, 30.0);  // one in three writes
    for (const std::string& part : {third.substr(0, 10), third.substr(10, 15), third.substr(25)}) {
      peer.write(part);
      std::this_thread::sleep_for(20ms);
    }
    peer.write(packet("q", 1.0, 11.0));   // the time of one waiting: before it
    peer.write(packet("zz", 1.0, 1.0));  // a boundary nobody has
    peer.readUntilClosed(5s);
  });
  for (int message = 0; message < 4; ++message)
    ASSERT_TRUE(communicator->receiveDataPacket("ext"));
  EXPECT_EQ(waiting("q"), (std::vector<double>{11.0, 10.0, 20.0, 30.0}));
  const std::string err = test::unwrapped(
      test::consoleOf([&] { EXPECT_TRUE(communicator->receiveDataPacket("ext")); }).err);
  EXPECT_NE(err.find("WARNING -> Network: a data packet of the external program 'ext' for the "
                     "boundary 'zz' was dropped: no KORV_EXTERN region has a boundary of that "
                     "name."),
            std::string::npos)
      << err;
  EXPECT_EQ(communicator->getNumQueuedBoundaries(), 1);
  communicator.reset();  // the peer sees the connection close
}

TEST_F(Tcp, AClientConnectsSendsItsPacketsAndLogsThem) {
  const int port = peer.listenOn(0);
  NetworkSettings settings;
  settings.server = false;
  settings.log = true;
  settings.packetSize = 7;  // several send calls for one packet
  std::string received;
  peerThread = std::thread([&] {
    ASSERT_TRUE(peer.acceptEngine(5s));
    received = peer.readMessage(5s).value_or("");
  });
  const test::Console console = test::consoleOf([&] {
    communicator = std::make_unique<TcpCommunicator>(settings, shortLimits());
    communicator->openLog(std::nullopt);
    communicator->openConnections({"ext"}, {"127.0.0.1"}, {port});
    DataPacket sent;
    sent.clear();
    sent.setTime("1.50000");
    sent.setTimestep("0.50000");
    sent.setDataLength(1);
    sent.setSize("1");
    sent.setLocation("C1");
    sent.setEncoding("ascii");
    sent.setByteOrder("little_endian");
    sent.setType("Q");
    sent.values()[0] = 4.25;
    sent.sendDataPacket();
    communicator->sendXmlData(communicator->getSocket("ext"), sent);
  });
  peerThread.join();
  const std::string xml = "<Data byteorder=\"little_endian\" encoding=\"ascii\" location=\"C1\" "
                          "size=\"1\" time=\"1.50000\" timestep=\"0.50000\" type=\"Q\">4.25</Data>";
  EXPECT_EQ(received, xml);
  EXPECT_EQ(console.err, "");
  communicator.reset();
  std::ifstream log(getSettings().workingDirectory + "/network.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find(":\nXML-tag: DataAttribute: byteorder Value: little_endian\n"),
            std::string::npos)
      << text.str();
  EXPECT_EQ(text.str().rfind("Data packet send to socket ", 0), 0u) << text.str();
  EXPECT_NE(text.str().find("Data\nLength: 1\nValues:\n4.25\n\n"), std::string::npos);
}

// A run continued from 200 s goes on with the log a killed run left: its packets up to 200 s
// stay, those after go; the continued run logs what it receives and sends after 200 s, not the
// packets its program sends from its start again.
TEST_F(Tcp, AContinuedLogKeepsThePacketsUpToItsRestartAndLogsThoseAfterIt) {
  // A client run from the time `from` (none: a new run) that receives the packets of these
  // times, then sends one of each of those.
  const auto run = [&](std::optional<double> from, const std::vector<double>& received,
                       const std::vector<double>& sent) {
    LoopbackPeer program;
    const int port = program.listenOn(0);
    std::thread programThread([&] {
      ASSERT_TRUE(program.acceptEngine(5s));
      for (double t : received) program.write(packet("q", t, t / 100.0));
      program.readUntilClosed(5s);
    });
    NetworkSettings settings;
    settings.server = false;
    settings.log = true;
    communicator = std::make_unique<TcpCommunicator>(settings, shortLimits());
    communicator->acceptBoundary("q");
    communicator->openLog(from);
    communicator->openConnections({"ext"}, {"127.0.0.1"}, {port});
    for (std::size_t k = 0; k < received.size(); ++k) ASSERT_TRUE(communicator->receiveDataPacket("ext"));
    for (double t : sent) {
      DataPacket packet;
      packet.clear();
      packet.setTime(std::to_string(t));
      packet.setTimestep("100");
      packet.setDataLength(1);
      packet.setSize("1");
      packet.setLocation("C1");
      packet.setEncoding("ascii");
      packet.setByteOrder("little_endian");
      packet.setType("Q");
      packet.values()[0] = t / 10.0;
      packet.sendDataPacket();
      communicator->sendXmlData(communicator->getSocket("ext"), packet);
    }
    communicator.reset();
    programThread.join();
  };
  // The log's packets: "r" received or "s" sent, and the time.
  const auto logged = [] {
    std::ifstream log(getSettings().workingDirectory + "/network.log");
    std::string line, packets;
    while (std::getline(log, line)) {
      if (line.rfind("Data packet recieved", 0) == 0) packets += " r";
      if (line.rfind("Data packet send", 0) == 0) packets += " s";
      const std::size_t at = line.find("Attribute: time Value: ");
      if (at != std::string::npos) packets += std::to_string(std::stoi(line.substr(at + 23)));
    }
    return packets;
  };
  run(std::nullopt, {100, 200, 300}, {300});
  EXPECT_EQ(logged(), " r100 r200 r300 s300");
  run(200.0, {100, 200, 300, 400}, {200, 400});
  EXPECT_EQ(logged(), " r100 r200 r300 r400 s400");
  run(std::nullopt, {100}, {});
  EXPECT_EQ(logged(), " r100") << "a new run's log";
}

TEST_F(Tcp, AMisbehavingPeerLosesItsConnectionWithAnErrorNamingTheRegion) {
  const std::string half = packet("q", 1.0, 1.0).substr(0, 20);
  struct Case {
    const char* what;
    std::function<void(LoopbackPeer&)> play;
    std::string error;
    NetworkLimits limits = shortLimits();
  };
  // The endless peer must reach the byte bound before the time bound, also on a slow build.
  NetworkLimits patient = shortLimits();
  patient.message = 10s;
  const Case cases[] = {
      {"silent", [](LoopbackPeer& peer) { peer.readUntilClosed(5s); },
       "The external program 'ext' sent no data within 0.2 s."},
      {"closing",
       [&](LoopbackPeer& peer) {
         peer.write(half);
         peer.close();
       },
       "ERROR -> external program 'ext' closed the connection"},
      {"unfinished",
       [&](LoopbackPeer& peer) {
         peer.write(half);
         peer.readUntilClosed(5s);
       },
       "The external program 'ext' did not complete its data packet within 0.2 s."},
      {"trickling",  // a byte every 20 ms: each comes in time, the packet does not
       [](LoopbackPeer& peer) {
         const std::string whole = packet("q", 1.0, 1.0);
         for (std::size_t i = 0; i < whole.size() && peer.write(whole.substr(i, 1)); ++i)
           std::this_thread::sleep_for(20ms);
       },
       "The external program 'ext' did not complete its data packet within 0.2 s."},
      {"endless",  // far more than a packet without its end tag, until the engine closes
       [](LoopbackPeer& peer) {
         const std::string chunk(65536, 'x');
         for (int i = 0; i < 16000 && peer.write(chunk); ++i) {
         }
       },
       "The external program 'ext' sent more than 123040 bytes without the end of a data "
       "packet (\"</Data>\").",
       patient},
      {"garbage", [](LoopbackPeer& peer) { peer.write("garbage</Data>"); },
       "The external program 'ext' sent a faulty data packet: no XML"},
      {"too large",
       [](LoopbackPeer& peer) {
         peer.write("<Data boundary=\"q\" encoding=\"ascii\" time=\"1\" size=\"20000\">1</Data>");
       },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time '1': "
       "the size '20000' is no number of values from 1 to 9999"},
      {"empty value",
       [](LoopbackPeer& peer) {
         peer.write("<Data boundary=\"q\" encoding=\"ascii\" time=\"2\" size=\"2\">1;</Data>");
       },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time '2': "
       "value 2 is empty"},
      {"word as value",
       [](LoopbackPeer& peer) {
         peer.write("<Data boundary=\"q\" encoding=\"ascii\" time=\"2\" size=\"1\">abc</Data>");
       },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time '2': "
       "value 1 is no number: 'abc'"},
  };
  for (const Case& c : cases) {
    serve(
        [&](LoopbackPeer& peer, int port) {
          ASSERT_TRUE(peer.connectTo(port, 5s));
          c.play(peer);
        },
        "", {}, c.limits);
    const std::string err = test::unwrapped(
        test::consoleOf([&] { EXPECT_FALSE(communicator->receiveDataPacket("ext")); }).err);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << "\n" << err;
    // The connection is gone: no asking without end.
    EXPECT_FALSE(communicator->receiveDataPacket("ext")) << c.what;
    communicator.reset();
    peerThread.join();
    peer.close();
  }
}

TEST_F(Tcp, APeerFromAnotherAddressIsTurnedAwayAndTheRightOneServed) {
  const test::Console console = serve(
      [](LoopbackPeer& peer, int port) {
        LoopbackPeer stranger;
        ASSERT_TRUE(stranger.connectTo(port, 5s, "127.0.0.2"));
        EXPECT_EQ(stranger.readMessage(2s), std::nullopt);  // closed by the engine
        ASSERT_TRUE(peer.connectTo(port, 5s));
        peer.write(packet("q", 1.0, 7.0));
        peer.readUntilClosed(5s);
      },
      "127.0.0.1");
  EXPECT_NE(test::unwrapped(console.err)
                .find("WARNING -> Network: the connection from '127.0.0.2' was refused: the "
                      "KORV_EXTERN region 'ext' expects its program at '127.0.0.1'."),
            std::string::npos)
      << console.err;
  ASSERT_TRUE(communicator->receiveDataPacket("ext"));
  EXPECT_EQ(waiting("q"), std::vector<double>{7.0});
  communicator.reset();
}

TEST_F(Tcp, SendingToAPeerThatLeftIsAnErrorNamingTheRegionNotASignal) {
  serve([](LoopbackPeer& peer, int port) {
    ASSERT_TRUE(peer.connectTo(port, 5s));
    peer.close();
  });
  peerThread.join();
  DataPacket sent;
  sent.setDataLength(1);
  sent.setSize("1");
  sent.setType("Q");
  sent.setTime("1");
  sent.setTimestep("1");
  sent.setEncoding("ascii");
  sent.sendDataPacket();
  const int socket = communicator->getSocket("ext");
  const test::Console console = test::consoleOf([&] {
    for (int i = 0; i < 100; ++i) {
      communicator->sendXmlData(socket, sent);
      std::this_thread::sleep_for(1ms);
    }
  });
  const std::string err = test::unwrapped(console.err);
  EXPECT_NE(err.find("ERROR -> Sending to the external program 'ext' failed: "), std::string::npos)
      << err;
  EXPECT_EQ(err.find("ERROR", err.find("ERROR") + 1), std::string::npos);  // reported once
}

TEST_F(Tcp, NoProgramConnectingWithinTheLimitIsAnError) {
  NetworkLimits limits = shortLimits();
  limits.accept = 200ms;
  TcpCommunicator lonely(serverOn(test::freePort()), limits);
  const std::string err = test::unwrapped(
      test::consoleOf([&] { lonely.openConnections({"ext"}, {""}, {0}); }).err);
  EXPECT_NE(err.find("ERROR -> Network: no external program connected within 0.2 s for the "
                     "KORV_EXTERN region 'ext'."),
            std::string::npos)
      << err;
  EXPECT_FALSE(lonely.receiveDataPacket("ext"));
}

}  // namespace
}  // namespace Korvella
