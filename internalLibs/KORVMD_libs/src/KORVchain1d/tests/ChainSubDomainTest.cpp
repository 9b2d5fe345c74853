// The river-chain sub-domain in the Domain's time loop: set-up from its block, the step loop
// against closed forms, conservation in a closed channel, the controllers' view of its
// elements, and the refusals of the set-up.
#include "ChainSubDomainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using test::ChainSubDomain;
using test::json;
using test::RiverSpec;
using Korvella::getSettings;

// Each solver gets a fresh run, since start() replaces the fixture's domain; chain() and depth()
// therefore read the solver of the current pass alone. The error is taken over the depths of the
// cells, handed to ritterError through a callback by index.
TEST_F(ChainSubDomain, AFrictionlessDamBreakOnADryBedFollowsRitter) {
  for (const std::string solver : {"hll", "roe"}) {
    const RiverSpec river = test::damBreak(folder, solver);
    start(river);
    run();
    // The last pass may pass the end time: the comparison is at the time reached.
    const double t = chain().getCurrentRunTime();
    EXPECT_GE(t, 8.0);
    // Bounds the overshoot: a run that stops at 8.3 passes, one that reaches 8.5 fails.
    EXPECT_LT(t, 8.5);
    EXPECT_LT(test::ritterError(river, [&](int i) { return depth(static_cast<std::size_t>(i)); }, t),
              0.05)
        << solver;
  }
}

TEST_F(ChainSubDomain, AClosedChannelKeepsItsVolume) {
  RiverSpec river;
  river.cells = 40;
  river.runTime = 20.0;
  river.friction = 30.0;
  // A step in the initial state at x = 10, 1.5 before it and 0.5 from there on, sets the water
  // moving.
  river.initial = river.restingState(folder, [](double x) { return x < 10.0 ? 1.5 : 0.5; });
  start(river);
  // Has to stand between start() and run(): before start() there is no domain to read, and after
  // run() the initial volume is gone.
  const double before = volume();
  run();
  EXPECT_LT(std::fabs(volume() - before), 1e-8 * before);
  // A run in which nothing moved would keep its volume too. The last of the 40 cells, index 39,
  // rising above 0.5 rules that out.
  EXPECT_GT(depth(39), 0.5);  // the wave has arrived
}

TEST_F(ChainSubDomain, ControllersFindElementsByTheirCrossSection) {
  // Lets the failed lookup of 'C7' below come back with null, so that both its result and its
  // message can be checked.
  getSettings().continueOnError = true;
  RiverSpec river;
  river.cells = 3;
  river.initial = river.restingState(folder, [](double) { return 0.75; });
  start(river);
  // The lookups go through the base class, not through the chain's own type.
  Korvella::ChainMonitorModel& model = chain();
  EXPECT_EQ(model.getRegionName(), "river");
  Korvella::ChainMonitorElement* element = model.findElementByCrossSection("C1");
  // An ASSERT, because the next lines dereference the pointer.
  ASSERT_NE(element, nullptr);
  EXPECT_NEAR(element->getWaterSurfaceElevation(), 0.75, 1e-9);
  EXPECT_DOUBLE_EQ(element->getDischarge(), 0.0);
  // Pointer equality: a repeated lookup must yield the same object, not an equal one.
  EXPECT_EQ(model.findElementByCrossSection("C1"), element);
  const auto console = Korvella::test::consoleOf(
      [&] { EXPECT_EQ(model.findElementByCrossSection("C7"), nullptr); });
  EXPECT_NE(console.err.find("There is no cross section 'C7' defined within the grid."),
            std::string::npos)
      << console.err;
}

// Three chains of three cells have a weir, a gate or a zero gradient upstream and a wall
// downstream. The fourth has its weir downstream, but a single cell, and is refused for that.
TEST_F(ChainSubDomain, OutflowStructuresAtTheUpstreamEndAreRefused) {
  getSettings().continueOnError = true;
  const struct {
    int cells;
    json upstream;
    json downstream;
    // Matched as a part of the console text, so it may stop in mid-sentence, as the one for
    // 'zero_gradient' does.
    std::string message;
  } cases[] = {
      {3,
       {{"name", "crest"},
        {"type", "weir"},
        {"string", "upstream"},
        {"weir_level", 1.0},
        {"width", 1.0}},
       {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}},
       "The boundary 'crest' of the region 'river' is a 'weir' boundary at the upstream end"},
      {3, {{"name", "sluice"}, {"type", "gate"}, {"string", "upstream"}},
       {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}},
       "The boundary 'sluice' of the region 'river' is a 'gate' boundary at the upstream end"},
      {3, {{"name", "open"}, {"type", "zero_gradient"}, {"string", "upstream"}},
       {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}},
       "The boundary 'open' of the region 'river' is a 'zero_gradient' boundary at the upstream"},
      {1, {{"name", "up"}, {"type", "wall"}, {"string", "upstream"}},
       {{"name", "crest"},
        {"type", "weir"},
        {"string", "downstream"},
        {"weir_level", 1.0},
        {"width", 1.0}},
       "The boundary 'crest' of the region 'river' is a 'weir' boundary on a chain of one cross "
       "section"},
  };
  for (const auto& c : cases) {
    RiverSpec river;
    river.cells = c.cells;
    river.upstream = c.upstream;
    river.downstream = c.downstream;
    // No run() follows: the refusal must already be reported while the domain is built and
    // started.
    const std::string err = Korvella::test::unwrapped(start(river).err);
    // The message must follow the error mark directly; further output around it does not matter.
    EXPECT_NE(err.find("ERROR -> " + c.message), std::string::npos) << c.message << "\n" << err;
  }
}

}  // namespace
}  // namespace KorvChain
