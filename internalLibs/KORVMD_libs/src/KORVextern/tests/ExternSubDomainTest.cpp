// The external sub-domain over the TCP communicator, its program played by a loopback peer:
// when it waits and for what, its time from the packets, its discharge boundaries, a lost
// connection, and a region that has no network to receive from.
#include "KORVextern/KORVextern.h"

#include "DomainTestSupport.h"
#include "LoopbackPeer.h"

#include "KORVcore/Settings.h"
#include "KORVcoupling/TcpCommunicator.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVrun/ModelBridge.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

namespace KorvExtern {
namespace {

using namespace std::chrono_literals;
using Korvella::test::json;
using Korvella::test::LoopbackPeer;

const auto packet = LoopbackPeer::dischargePacket;

// Builds one KORVextern on a real TCP communicator, without a Domain, while a thread plays its
// program. Errors are only reported, as continueOnError is set, so tests can capture their text
// and then look at the state left behind.
class ExternalRegion : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    Korvella::getSettings().continueOnError = true;
    Korvella::getSettings().verbosity = 1;
  }
  void TearDown() override {
    // The order matters: the peer's thread may be sitting in readUntilClosed, and joining it
    // before the connection closes would wait for its 10 s limit.
    communicator.reset();  // the peer sees the connection close
    if (peerThread.joinable()) peerThread.join();
    Korvella::test::SettingsGuard::TearDown();
  }

  // The region "ext" with discharge boundaries of those names, its program sending the
  // messages and then waiting until the engine closes, or leaving at once.
  KORVextern& region(const std::vector<std::string>& boundaries,
                     const std::vector<std::string>& messages, bool leave = false) {
    const int port = Korvella::test::freePort();
    Korvella::NetworkSettings settings;
    settings.address = "127.0.0.1";
    settings.port = port;
    communicator = std::make_unique<Korvella::TcpCommunicator>(settings);
    // A thread of its own, because the peer has to connect while this one opens the engine's side.
    // The messages are captured by copy, as the thread goes on after region() has returned and its
    // arguments are gone.
    peerThread = std::thread([this, port, messages, leave] {
      if (!peer.connectTo(port, 5s)) return;
      for (const std::string& message : messages) peer.write(message);
      if (leave)
        peer.close();
      else
        peer.readUntilClosed(10s);
    });
    communicator->openConnections({"ext"}, {""}, {port});
    json block = {{"region_name", "ext"}, {"BOUNDARY", json::array()}};
    for (const std::string& name : boundaries)
      block["BOUNDARY"].push_back({{"type", "discharge"}, {"name", name}});
    std::istringstream in(Korvella::test::runfileModel({{"KORV_EXTERN", {block}}}).dump());
    Korvella::readJsonInput(in, "", 1, root);
    // With no owner there is no Domain to ask for a communicator, so the constructor that takes
    // one directly is used.
    external = std::make_unique<KORVextern>(nullptr, communicator.get());
    external->initSubDomain(*root.dom_ptr->extern_ptrV.at(0));
    return *external;
  }
  // Finds the interface that initSubDomain registered under the name and configures it with the
  // external region, since these tests have no coupling object to do so.
  Korvella::CouplingInterfaceHydr& boundary(const std::string& name) {
    Korvella::CouplingInterfaceHydr* found = external->findCouplingInterfaceHydr(name);
    EXPECT_NE(found, nullptr) << name;
    found->configureCoupling(true, false, 1, external.get());
    return *found;
  }

  LoopbackPeer peer;
  std::thread peerThread;
  std::unique_ptr<Korvella::TcpCommunicator> communicator;
  KORVparse::KorvellaInputRoot root;
  std::unique_ptr<KORVextern> external;
};

// Each call reads one message. The first two bring q at 1 and 3 s while r has nothing, so the
// answer is false; the third brings r at 2 s. The newest times are then 3 and 2, and the region's
// time is the smaller, 2.
TEST_F(ExternalRegion, ItsTimeIsTheSmallestNewestTimeOnceEveryBoundaryHasData) {
  KORVextern& ext =
      region({"q", "r"}, {packet("q", 1.0, 10.0), packet("q", 3.0, 30.0), packet("r", 2.0, 5.0)});
  Korvella::CouplingInterfaceHydr& q = boundary("q");
  Korvella::CouplingInterfaceHydr& r = boundary("r");
  EXPECT_EQ(q.getCouplingValue1(0.0), 0.0);  // before any packet
  EXPECT_FALSE(ext.receiveExternalData(0.0));  // q only
  EXPECT_FALSE(ext.receiveExternalData(0.0));
  EXPECT_TRUE(ext.receiveExternalData(0.0));  // now r too: the smaller of 3 and 2
  EXPECT_EQ(ext.getCurrentRunTime(), 2.0);
  // Until here the packets have only been looked at in the queue; this passes them to the
  // boundaries.
  ext.updateCouplingInterfaces();
  EXPECT_EQ(q.getNumSerieValues(), 2);
  // Linear between 10 at 1 s and 30 at 3 s: halfway, at 2 s, that is 20.
  EXPECT_EQ(q.getCouplingValue1(2.0), 20.0);  // between its packets
  EXPECT_EQ(r.getCouplingValue1(2.0), 5.0);
  EXPECT_EQ(q.getCouplingValue2(2.0), 0.0);
  EXPECT_EQ(q.getCouplingValue3(2.0), 0.0);
  q.setCouplingValue1(2.0, 99.0);  // offered values are dropped
  EXPECT_EQ(q.getCouplingValue1(2.0), 20.0);
  // Ahead of the time asked: nothing is read.
  EXPECT_TRUE(ext.receiveExternalData(1.0));
  EXPECT_EQ(ext.getSubDomainType(), Korvella::SubDomain::externalType);
  EXPECT_FALSE(ext.hasOwnTimeStep());
  EXPECT_EQ(ext.getEndTime(), 1e32);
}

TEST_F(ExternalRegion, WithoutBoundariesItNeverWaits) {
  // The peer does send a packet, but with no boundaries the wait returns before reading, so the
  // time stays at its initial 0 even when 100 s are asked for.
  KORVextern& ext = region({}, {packet("q", 1.0, 1.0)});
  EXPECT_TRUE(ext.receiveExternalData(100.0));
  EXPECT_EQ(ext.getCurrentRunTime(), 0.0);
}

TEST_F(ExternalRegion, PacketsAllAtTheLastTimeMakeItsTimeMinusOne) {
  // 1e32 is also the value the search for the smallest time starts from, which is why the result
  // is -1 and not 1e32.
  KORVextern& ext = region({"q"}, {packet("q", 1e32, 1.0)});
  EXPECT_TRUE(ext.receiveExternalData(0.0));
  EXPECT_EQ(ext.getCurrentRunTime(), -1.0);
}

TEST_F(ExternalRegion, EachStepReadsOneMessageAndPassesItsValues) {
  KORVextern& ext =
      region({"q"}, {packet("q", 0.0, 1.0), packet("q", 10.0, 2.0), packet("q", 20.0, 3.0)});
  Korvella::CouplingInterfaceHydr& q = boundary("q");
  for (const double time : {0.0, 10.0, 20.0}) {
    // The argument has no effect: asking for 5 steps still reads a single message, so the time
    // moves on by one packet per call.
    ext.runSteps(5);
    EXPECT_EQ(ext.getCurrentRunTime(), time);
    // The packets carry 1, 2 and 3 at 0, 10 and 20 s, which is 1 + time / 10.
    EXPECT_EQ(q.getCouplingValue1(time), 1.0 + time / 10.0);
  }
  // The newest packet is at 20 s, so a value at 30 s would lie beyond the series; the boundary
  // reports this.
  const std::string err = Korvella::test::unwrapped(
      Korvella::test::consoleOf([&] { q.getCouplingValue1(30.0); }).err);
  EXPECT_NE(err.find("ERROR -> coupling interface 20 is in time behind 30. This should not "
                     "happen!"),
            std::string::npos)
      << err;
}

TEST_F(ExternalRegion, APacketOfSeveralValuesIsAnErrorAndItsFirstValueCounts) {
  // Written out in full because the helper takes one value per packet and this one needs two, 4
  // and 5.
  KORVextern& ext = region(
      {"q"}, {"<Data boundary=\"q\" encoding=\"ascii\" size=\"2\" time=\"1\">4;5</Data>"});
  Korvella::CouplingInterfaceHydr& q = boundary("q");
  const std::string err = Korvella::test::unwrapped(Korvella::test::consoleOf([&] {
                            ext.runSteps(1);
                          }).err);
  EXPECT_NE(err.find("ERROR -> the data packet must have size 1! Incorrect data received: the "
                     "data packet of the external region 'ext' for the boundary 'q' at the time "
                     "1 s holds 2 values."),
            std::string::npos)
      << err;
  EXPECT_EQ(q.getCouplingValue1(1.0), 4.0);
}

TEST_F(ExternalRegion, APacketNotAfterTheNewestOfItsBoundaryIsAnErrorSayingWhy) {
  KORVextern& ext =
      region({"q"}, {packet("q", 0.0, 1.0), packet("q", 10.0, 2.0), packet("q", 10.0, 3.0)});
  Korvella::CouplingInterfaceHydr& q = boundary("q");
  const std::string err = Korvella::test::unwrapped(Korvella::test::consoleOf([&] {
                            // The third step reads the second packet at 10 s, whose time equals
                            // that of the packet before it.
                            for (int step = 0; step < 3; ++step) ext.runSteps(1);
                          }).err);
  EXPECT_NE(err.find("ERROR -> The times of a boundary's data packets must increase, but the "
                     "data packet of the external region 'ext' for the boundary 'q' at the time "
                     "10 s does not come after the time 10 s of the packet before it."),
            std::string::npos)
      << err;
  // The refusal is reported in the words above alone, without this more general message.
  EXPECT_EQ(err.find("Error adding value"), std::string::npos);
  // The value stays 2 from the first packet at 10 s; the 3 of the refused one would show here if
  // it had replaced it.
  EXPECT_EQ(q.getCouplingValue1(10.0), 2.0);  // the refused packet is not taken
}

TEST_F(ExternalRegion, ALostConnectionEndsTheWaitForIt) {
  // With no messages and leave set, the peer connects and closes at once, so the first read
  // already fails.
  KORVextern& ext = region({"q"}, {}, true);
  const std::string err = Korvella::test::unwrapped(Korvella::test::consoleOf([&] {
                            // True although nothing arrived: the failed read moves the time to
                            // 1e32, and later waits for lesser times return without reading.
                            EXPECT_TRUE(ext.receiveExternalData(0.0));
                          }).err);
  EXPECT_NE(err.find("ERROR -> external program 'ext' closed the connection"),
            std::string::npos)
      << err;
  EXPECT_GE(ext.getCurrentRunTime(), 1e32);  // nobody waits for it any more
}

// Without a COUPLINGS block a run has no network, so nothing could come for the boundaries.
TEST_F(ExternalRegion, BoundariesWithoutACouplingsBlockAreAnErrorNamingTheRegion) {
  // This test goes through a whole Domain instead of region(), because the communicator must be
  // absent for the reason a run has: the model lacks a COUPLINGS block.
  Korvella::DomainKinds kinds;
  registerExternKind(kinds);
  const json model = Korvella::test::runfileModel(
      {{"KORV_EXTERN",
        {{{"region_name", "ext"},
          {"BOUNDARY", json::array({{{"type", "discharge"}, {"name", "q"}}})}}}}});
  std::unique_ptr<Korvella::Domain> domain;
  const Korvella::test::Console console = Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(model, kinds);
    domain->startSimulation();
  });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("ERROR -> The KORV_EXTERN region 'ext' has boundaries, but the run has no "
                      "COUPLINGS block"),
            std::string::npos)
      << console.err;
}

}  // namespace
}  // namespace KorvExtern
