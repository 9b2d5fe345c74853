// KRv4_KORVMD_omp coupled over TCP with an external program played by a loopback peer in the
// test: the peer's discharges drive a river's coupled hydrograph while the river's monitor
// sends its discharge back, in the server and the client role, with the network log; peers
// that misbehave end the run with exit code 1 and an error naming the external region.
#include "ChainRunSupport.h"
#include "LoopbackPeer.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace KorvExtern {
namespace {

using namespace std::chrono_literals;
using KorvChain::test::RiverSpec;
using Korvella::test::json;
using Korvella::test::LoopbackPeer;
using korv::testing::ProcessResult;

// In m3/s. The initial state, the peer's packets and the expected results share this value, so the
// river starts in balance with its inflow and the tests can ask for 1 % agreement.
const double discharge = 5.0;

// Runs the real program in a child process against a peer in the test. A test builds a model,
// passes run() the peer's part as a function, and then checks the exit code, the console text, the
// files in the folder and the messages the peer received.
class ExternProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  // The river of 10 cells of 10 m at the normal depth of 5 m3/s, fed by the external region
  // "ext" (boundary "q") through its coupled hydrograph, its discharge at C5 sent to "ext"
  // every 100 s; 1000 s.
  json model(const json& parameters, const json& externalAddress = json::object()) const {
    RiverSpec river;
    river.cells = 10;
    river.dx = 10.0;
    river.width = 10.0;
    river.solver = "roe";
    river.friction = 30.0;
    river.runTime = 1000.0;
    river.bed = [](double x) { return 1.0 - 0.001 * x; };
    // Width, slope and friction repeat the values given to the river and its bed above. They must
    // change together, or the initial state is no longer the normal depth and the discharge drifts
    // away from the expected 5 m3/s.
    const double depth = KorvChain::test::normalDepth(discharge, 10.0, 0.001, 30.0);
    river.initial = river.restingState(
        folder, [&river, depth](double x) { return river.bed(x) + depth; }, discharge);
    river.upstream = {{"name", "in"}, {"type", "coupling_hydrograph"}, {"string", "upstream"},
                      {"slope", 1.0}};
    river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                        {"slope", 1.0}};
    json region = river.region(folder);
    region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "monitor"},
                                           {"cross_sections", {"C5"}},
                                           {"Q", {"time"}},
                                           {"KORVextern", "ext"},
                                           {"output_time_step", 100.0}}};
    json external = {{"region_name", "ext"},
                     {"BOUNDARY", json::array({{{"type", "discharge"}, {"name", "q"}}})}};
    // In the client role this adds the address and port of the peer to the region; in the server
    // role the object is empty and nothing changes, as the port then stands in the COUPLINGS
    // parameters.
    external.update(externalAddress);
    // The names tie the blocks together: "in" is the river's upstream boundary and "q" the
    // boundary of the region "ext". Renaming one of them needs the same change here and in the
    // packets the peer sends.
    const json coupling = {{"type", "external"},
                           {"korvella_subdomain", "river"},
                           {"external_subdomain", "ext"},
                           {"HYDRAULICS", {{"korvella_interface", "in"},
                                           {"external_interface", "q"}}}};
    return {{"KORVCHAIN_1D", {region}},
            {"KORV_EXTERN", {external}},
            {"COUPLINGS", {{"PARAMETER", parameters}, {"COUPLING", {coupling}}}}};
  }
  json serverOn(int port) const {
    return {{"server", "yes"}, {"ip_address", "127.0.0.1"}, {"port", port},
            {"log_network", "on"}};
  }

  // The program on the model while the peer plays its part.
  ProcessResult run(const json& domain, const std::function<void()>& peerPart) const {
    const std::string path = folder + "/run.h5";
    // The file handle is a temporary that ends with this statement, before the program is started
    // on the same file.
    h5io::writeString(h5io::openFile(path, h5io::Truncate), ".config/model",
                      Korvella::test::runfileModel(domain).dump());
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    // Makes idle OpenMP threads sleep instead of spinning, which leaves the processor to the peer
    // and to tests running beside this one.
    options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
    // The peer plays its part while the program runs, because both ends of the connection have to
    // be alive at once. The integer handed to the callback is not needed.
    options.whileRunning = [&](int) { peerPart(); };
    return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp",
                                     {"-f", folder + "/sim.json", "-r", path, "-n", "1"}, folder,
                                     options);
  }

  // Discharges of 5 m3/s every 100 s to 1000 s, then the engine's messages until it ends.
  std::vector<std::string> feedAndListen(LoopbackPeer& peer) const {
    std::string packets;
    // Eleven packets, at 0, 100, ... 1000 s, go out in a single write. The engine therefore has to
    // find the packet borders in the stream itself, and it has data up to the end of its run from
    // the start.
    for (int t = 0; t <= 1000; t += 100)
      packets += LoopbackPeer::dischargePacket("q", t, discharge);
    peer.write(packets);
    // Returning only when the engine closes keeps the connection up for the whole run and collects
    // every monitor message; the 60 s bound the wait.
    return peer.readUntilClosed(60s);
  }

  // Gives the whole file as one string, or an empty string if it cannot be opened, so a file that
  // was not written shows up in the checks on its content.
  std::string text(const std::string& name) const {
    std::ifstream in(folder + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // The engine's monitor packets: its form, rising times, the river's discharge.
  void expectMonitorPackets(const std::vector<std::string>& messages) const {
    // An output every 100 s over 1000 s gives ten messages from 100 s to 1000 s; the lower bound
    // leaves open whether there is one more at the start.
    ASSERT_GE(messages.size(), 10u);
    // Below zero so that a first message at time 0 also counts as rising.
    double last = -1.0;
    for (const std::string& message : messages) {
      const std::string head = "<Data byteorder=\"little_endian\" encoding=\"ascii\" "
                               "location=\"C5\" size=\"1\" time=\"";
      ASSERT_EQ(message.rfind(head, 0), 0u) << message;
      // The head ends right after the opening quote of the time, and stod stops at the closing
      // one.
      const double time = std::stod(message.substr(head.size()));
      EXPECT_GT(time, last) << message;
      last = time;
      EXPECT_NE(message.find("\" type=\"Q\">"), std::string::npos) << message;
      // The first '>' closes the opening tag, so the number behind it is the packet's single
      // value.
      const double value = std::stod(message.substr(message.find('>') + 1));
      EXPECT_NEAR(value, discharge, 0.01 * discharge) << message;
    }
  }

  std::string folder;
};

TEST_F(ExternProgram, AsServerItTakesThePeersDischargesAndSendsItsMonitor) {
  const int port = Korvella::test::freePort();
  LoopbackPeer peer;
  std::vector<std::string> messages;
  const ProcessResult result = run(model(serverOn(port)), [&] {
    // A failed ASSERT leaves only this lambda, not the test: the process is still waited for and
    // its exit code checked afterwards. The 30 s give the engine time to start and open its port.
    ASSERT_TRUE(peer.connectTo(port, 30s));
    messages = feedAndListen(peer);
  });
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  expectMonitorPackets(messages);
  // The river carries the peer's discharge.
  std::istringstream flo(text("river_out.dat").substr(text("river_out.dat").rfind("Edge_number")));
  std::string line;
  // Drops the heading line, which begins at the last "Edge_number" in the file, so that the rows
  // read next belong to the last table written.
  std::getline(flo, line);
  // Ten cells have eleven edges, 0 to 10. The discharge is read from behind the first blank or
  // tab, that is, after the edge number.
  for (int edge = 0; edge <= 10 && std::getline(flo, line); ++edge)
    EXPECT_NEAR(std::stod(line.substr(line.find_first_of(" \t"))), discharge, 0.01 * discharge)
        << line;
  const std::string log = text("network.log");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // log opens with a received packet.
  EXPECT_EQ(log.rfind("Data packet recieved from socket ", 0), 0u) << log.substr(0, 200);
  EXPECT_NE(log.find(":\nXML-tag: DataAttribute: boundary Value: q\nAttribute: encoding Value: "
                     "ascii\nAttribute: size Value: 1\nAttribute: time Value: 0\n"),
            std::string::npos);
  EXPECT_NE(log.find("Data packet send to socket "), std::string::npos);
  EXPECT_NE(log.find("Data\nLength: 1\nValues:\n5\n\n"), std::string::npos);
}

TEST_F(ExternProgram, AsClientItConnectsToThePeer) {
  LoopbackPeer peer;
  // Port 0 lets the system choose a free one. The peer listens before the program starts, so the
  // engine finds someone to connect to; in the server role the order is reversed and the peer
  // waits for the engine.
  const int port = peer.listenOn(0);
  std::vector<std::string> messages;
  const ProcessResult result =
      run(model({{"server", "no"}}, {{"ip", "127.0.0.1"}, {"port", port}}), [&] {
        ASSERT_TRUE(peer.acceptEngine(30s));
        messages = feedAndListen(peer);
      });
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  EXPECT_NE(result.out.find("Network: connection established with ip '127.0.0.1'."),
            std::string::npos);
  expectMonitorPackets(messages);
}

// A discharge far beyond what the river's first cross section carries (-1e6 m3/s, a sign and
// units gone wrong) is warned about once for the peer, naming it, its boundary, the river's
// boundary and the bound, however many such packets follow.
TEST_F(ExternProgram, ADischargeBeyondTheReceivingBoundaryIsWarnedOncePerPeer) {
  const int port = Korvella::test::freePort();
  LoopbackPeer peer;
  const ProcessResult result = run(model(serverOn(port)), [&] {
    ASSERT_TRUE(peer.connectTo(port, 30s));
    std::string packets;
    for (int t = 0; t <= 1000; t += 100) packets += LoopbackPeer::dischargePacket("q", t, -1e6);
    peer.write(packets);
    peer.readUntilClosed(60s);
  });
  const std::string err = Korvella::test::unwrapped(result.err);
  const std::string warning =
      "WARNING -> The external program 'ext' sent the discharge -1e+06 m3/s for its boundary 'q' at t = 0 s, but "
      "the boundary 'in' of the region 'river' that takes it carries at most about ";
  const std::size_t at = err.find(warning);
  ASSERT_NE(at, std::string::npos) << err;
  // The search resumes one character behind the first warning and must find no other, although all
  // eleven packets carry the same impossible discharge.
  EXPECT_EQ(err.find("WARNING -> The external program", at + 1), std::string::npos) << err;
  EXPECT_NE(err.find(" m3/s (the critical discharge of its cross section 'C0' filled to its highest point, ", at),
            std::string::npos)
      << err;
}

// Each case gets its own port, peer and process, so one broken connection cannot affect the next.
// The checks after the run are EXPECTs, which lets the remaining cases run when one fails.
TEST_F(ExternProgram, AMisbehavingPeerEndsTheRunWithAnErrorNamingTheRegion) {
  // Left open on purpose: the cases append the size attribute, the values and the end tag, so that
  // just the part under test is wrong.
  const std::string head = "<Data boundary=\"q\" encoding=\"ascii\" time=\"0\" ";
  struct Case {
    const char* what;
    std::function<void(LoopbackPeer&)> play;
    std::string error;
  };
  const Case cases[] = {
      {"garbage", [](LoopbackPeer& peer) { peer.write("garbage that ends like one</Data>"); },
       "The external program 'ext' sent a faulty data packet: no XML"},
      {"size 20000", [&](LoopbackPeer& peer) { peer.write(head + "size=\"20000\">5</Data>"); },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time "
       "'0': the size '20000' is no number of values from 1 to 9999"},
      {"size 1e9", [&](LoopbackPeer& peer) { peer.write(head + "size=\"1e9\">5</Data>"); },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time "
       "'0': the size '1e9' is no number"},
      {"three for two", [&](LoopbackPeer& peer) { peer.write(head + "size=\"2\">5;5;5</Data>"); },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time "
       "'0': 3 values for the size 2"},
      {"empty value", [&](LoopbackPeer& peer) { peer.write(head + "size=\"1\"></Data>"); },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time "
       "'0': value 1 is empty"},
      {"word as value", [&](LoopbackPeer& peer) { peer.write(head + "size=\"1\">abc</Data>"); },
       "The external program 'ext' sent a faulty data packet for the boundary 'q' at the time "
       "'0': value 1 is no number: 'abc'"},
      {"repeated time",
       [](LoopbackPeer& peer) {
         // The packets at 0 and 100 s are in order; the second one at 100 s is the one refused, as
         // equal times do not count as increasing.
         for (const double time : {0.0, 100.0, 100.0})
           peer.write(LoopbackPeer::dischargePacket("q", time, discharge));
       },
       "The times of a boundary's data packets must increase, but the data packet of the "
       "external region 'ext' for the boundary 'q' at the time 100 s does not come after the "
       "time 100 s of the packet before it."},
      {"no end",  // up to 1 GB without "</Data>", until the engine gives up on it
       [](LoopbackPeer& peer) {
         // 65536 bytes per chunk, up to 16384 times, make 1 GB. Two chunks, 131072 bytes, already
         // exceed the 123040 of the error; the loop ends early once a write fails because the
         // engine has closed.
         const std::string chunk(1 << 16, 'x');
         for (int i = 0; i < (1 << 14) && peer.write(chunk); ++i) {
         }
       },
       "The external program 'ext' sent more than 123040 bytes without the end of a data packet"},
      {"leaving",
       [](LoopbackPeer& peer) {
         // Data for 0 and 100 s let the run of 1000 s begin but not finish, so the engine is still
         // coupled to the peer when it leaves.
         peer.write(LoopbackPeer::dischargePacket("q", 0.0, discharge) +
                    LoopbackPeer::dischargePacket("q", 100.0, discharge));
         peer.close();
       },
       // Closed before its receive or before its send: either names it.
       "external program 'ext'"},
  };
  for (const Case& c : cases) {
    const int port = Korvella::test::freePort();
    LoopbackPeer peer;
    const ProcessResult result = run(model(serverOn(port)), [&] {
      ASSERT_TRUE(peer.connectTo(port, 30s));
      c.play(peer);
      // Keeps the connection open until the engine gives up, so that the error comes from the
      // content of the message and not from a peer that has gone. In the case "leaving" the peer
      // has already closed.
      peer.readUntilClosed(30s);
    });
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.err;
    const std::string err = Korvella::test::unwrapped(result.err);
    EXPECT_NE(result.out.find("Simulation stopped due to error(s)."), std::string::npos) << c.what;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << "\n" << err;
  }
}

}  // namespace
}  // namespace KorvExtern
