// The coupling kinds between regions with doubles of the regions and their interfaces: the
// advance rule of each kind, the level gate, what goes where at which time, the series at the
// end, and the errors that name the COUPLING block.
#include "CouplingTestSupport.h"
#include "DomainTestSupport.h"

#include "KORVcoupling/CouplingConfluenceWSE.h"
#include "KORVcoupling/CouplingKinds.h"
#include "KORVcoupling/CouplingSequential.h"

#include "KORVcore/Settings.h"
#include "KORVparse/couplings/IRcoupling.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Korvella {
namespace {

using test::ChainDouble;
using test::couplingBetween;
using test::json;
using test::Log;
using test::RegionDouble;

class RegionCouplings : public test::SettingsGuard {
protected:
  // Errors are reported and the tests go on; no warnings of the models without regions.
  void SetUp() override {
    getSettings().continueOnError = true;
    getSettings().verbosity = 1;
  }

  // Regions a, b, c (and z) as chains, unless a test makes them otherwise first.
  ChainDouble& chain(const std::string& name) {
    regions.push_back(std::make_unique<ChainDouble>(name, log));
    return static_cast<ChainDouble&>(*regions.back());
  }
  void chains(const std::vector<std::string>& names) {
    for (const std::string& name : names) chain(name);
  }
  RegionDouble& region(const std::string& name) {
    for (const auto& region : regions)
      if (region->getSubDomainName() == name) return static_cast<RegionDouble&>(*region);
    throw std::runtime_error("no region " + name);
  }
  ChainDouble& chainNamed(const std::string& name) {
    return dynamic_cast<ChainDouble&>(region(name));
  }

  // The coupling of the block, made by the registered maker of its type.
  Coupling& make(const json& block) {
    DomainKinds kinds;
    registerCouplingKinds(kinds);
    KORVparse::IRcoupling& parsed = blocks.parse(block);
    couplings.push_back(kinds.couplings.at(parsed.type)(parsed, regions));
    return *couplings.back();
  }
  // The errors (unwrapped) that making the coupling reports.
  std::string errorsOf(const json& block) {
    return test::unwrapped(test::consoleOf([&] { make(block); }).err);
  }
  // The log of one exchange at the level.
  Log exchanged(Coupling& coupling, int level) {
    log.clear();
    coupling.exchangeData(level);
    return log;
  }

  Log log;
  SubDomainList regions;
  test::CouplingBlocks blocks;
  std::vector<std::unique_ptr<Coupling>> couplings;
};

TEST_F(RegionCouplings, EachKindLetsItsRegionsAdvanceByItsRule) {
  struct Case {
    const char* what;
    std::vector<json> couplings;
    std::map<std::string, double> times;  // at 0 when absent
    std::map<std::string, double> ends;   // none when absent
    const char* asking;
    bool advances;
  };
  const json oneWay = couplingBetween("sequential", {"a", "b"});
  const json twoWay = couplingBetween("sequential", {"a", "b"}, true);
  json unchecked = twoWay;
  unchecked["check"] = "no";
  const json zHoldsB = couplingBetween("sequential", {"z", "b"});
  const json zHoldsC = couplingBetween("sequential", {"z", "c"});
  const Case cases[] = {
      {"one-way: upstream always", {oneWay}, {{"b", 5.0}}, {}, "a", true},
      {"one-way: upstream behind", {oneWay}, {}, {}, "b", false},
      {"one-way: upstream there", {oneWay}, {{"a", 1.0}}, {}, "b", true},
      {"one-way: within espilon", {oneWay}, {{"a", 1.0 - 5e-7}}, {}, "b", true},
      {"one-way: upstream at its end", {oneWay}, {{"a", 0.5}}, {{"a", 0.5}}, "b", true},
      {"junction: one upstream behind",
       {couplingBetween("junction", {"a", "b", "c"})}, {{"a", 1.0}, {"b", 0.5}}, {}, "c", false},
      {"junction: the one behind is past its end",
       {couplingBetween("junction", {"a", "b", "c"})}, {{"a", 1.0}, {"b", 0.5}}, {{"b", 0.4}},
       "c", true},
      {"junction: at its end is not past it",
       {couplingBetween("junction", {"a", "b", "c"})}, {{"a", 1.0}, {"b", 0.5}}, {{"b", 0.5}},
       "c", false},
      {"junction: upstream always", {couplingBetween("junction", {"a", "b", "c"})}, {}, {}, "a",
       true},
      {"bifurcation: upstream behind", {couplingBetween("bifurcation", {"a", "b", "c"})}, {}, {},
       "c", false},
      {"bifurcation: upstream ahead", {couplingBetween("bifurcation", {"a", "b", "c"})},
       {{"a", 2.0}}, {}, "c", true},
      {"two-way: the partner waits", {twoWay, zHoldsB}, {}, {}, "a", false},
      {"two-way: the partner may", {twoWay, zHoldsB}, {{"z", 1.0}}, {}, "a", true},
      {"two-way without check", {unchecked, zHoldsB}, {}, {}, "a", true},
      {"two-way junction: downstream waits",
       {couplingBetween("junction", {"a", "b", "c"}, true), zHoldsC}, {}, {}, "a", false},
      {"two-way junction: downstream asks both upstream",
       {couplingBetween("junction", {"a", "b", "c"}, true), zHoldsB}, {}, {}, "c", false},
      {"two-way bifurcation: a downstream waits",
       {couplingBetween("bifurcation", {"a", "b", "c"}, true), zHoldsC}, {}, {}, "a", false},
      {"riemann: the partner waits", {couplingBetween("riemann", {"a", "b"}), zHoldsB}, {}, {},
       "a", false},
      {"confluence: a partner waits",
       {couplingBetween("confluence_wse", {"a", "b", "c"}), zHoldsC}, {}, {}, "a", false},
      {"a circle of two-way couplings answers",
       {twoWay, couplingBetween("sequential", {"b", "c"}, true),
        couplingBetween("sequential", {"c", "a"}, true)},
       {}, {}, "a", true},
      {"a circle with a waiting member",
       {twoWay, couplingBetween("sequential", {"b", "c"}, true),
        couplingBetween("sequential", {"c", "a"}, true), zHoldsC},
       {}, {}, "b", false},
  };
  for (const Case& c : cases) {
    regions.clear();
    couplings.clear();
    chains({"a", "b", "c", "z"});
    for (const auto& [name, time] : c.times) region(name).time = time;
    for (const auto& [name, end] : c.ends) region(name).end = end;
    test::consoleOf([&] {
      for (const json& block : c.couplings) make(block);
    });
    EXPECT_EQ(region(c.asking).canAdvance(0.0, 1.0), c.advances) << c.what;
  }
}

TEST_F(RegionCouplings, GatedExchangesWaitUntilAllRegionsAdvanced) {
  // Levels 1, 2 and 1: the coupling level is 2, so a gated exchange runs at the first sub-step
  // (0) and after sub-steps whose level reaches 2.
  struct Case {
    json block;
    bool gated;
  };
  const Case cases[] = {
      {couplingBetween("sequential", {"a", "b"}), false},
      {couplingBetween("sequential", {"a", "b"}, true), true},
      {couplingBetween("junction", {"a", "b", "c"}), true},
      {couplingBetween("bifurcation", {"a", "b", "c"}), false},
      {couplingBetween("bifurcation", {"a", "b", "c"}, true), true},
      {couplingBetween("riemann", {"a", "b"}), true},
      {couplingBetween("confluence_wse", {"a", "b", "c"}), true},
      {couplingBetween("sequential", {"a", "b"}, false, "BEDLOAD"), false},
      {couplingBetween("sequential", {"a", "b"}, true, "SUSPENSION"), true},
      {couplingBetween("junction", {"a", "b", "c"}, false, "BEDLOAD"), true},
      {couplingBetween("bifurcation", {"a", "b", "c"}, false, "BEDLOAD"), false},
      {couplingBetween("bifurcation", {"a", "b", "c"}, true, "SUSPENSION"), true},
  };
  for (const Case& c : cases) {
    regions.clear();
    chains({"a", "b", "c"});
    region("b").setTimeLevel(2);
    region("a").setTimeLevel(1);
    region("c").setTimeLevel(1);
    for (const char* name : {"a", "b", "c"}) region(name).sediment("_out").offeredFractions = {1.0};
    Coupling& coupling = make(c.block);
    coupling.updateTimeLevel();
    EXPECT_EQ(coupling.getTimeLevel(), 2);
    for (int level : {0, 1, 2, 4})
      EXPECT_EQ(exchanged(coupling, level).empty(), c.gated && level == 1)
          << c.block.dump() << " level " << level;
  }
}

TEST_F(RegionCouplings, ValuesGoWhereTheKindSendsThemAtTheFirstRegionsTime) {
  struct Case {
    json block;
    Log expected;
  };
  const Case cases[] = {
      {couplingBetween("sequential", {"a", "b"}), {"b_in 1 5 3"}},
      {couplingBetween("sequential", {"a", "b"}, true),
       {"b_in 1 5 3", "a_out 1 5 101", "a_out 2 5 7", "a_out 3 5 9"}},
      {couplingBetween("junction", {"a", "b", "c"}), {"c_in 1 5 8"}},
      {couplingBetween("junction", {"a", "b", "c"}, true),
       {"a_out 1 5 103", "b_out 1 5 103", "a_out 2 5 8", "a_out 3 5 9", "b_out 2 5 8",
        "b_out 3 5 9", "c_in 1 5 8"}},
      {couplingBetween("bifurcation", {"a", "b", "c"}), {"b_in 1 5 0.9", "c_in 1 5 2.1"}},
      {couplingBetween("bifurcation", {"a", "b", "c"}, true),
       {"b_in 1 5 0.9", "c_in 1 5 2.1", "a_out 1 5 102", "a_out 2 5 7.5", "a_out 3 5 0"}},
  };
  for (const Case& c : cases) {
    regions.clear();
    chains({"a", "b", "c"});
    region("a").time = 5.0;
    region("b").time = 6.0;
    region("c").time = 7.0;
    region("a").hydraulic("_out").offered[0] = 3.0;
    region("b").hydraulic("_out").offered[0] = 5.0;
    for (const auto& [name, level, value2] :
         {std::tuple{"b", 101.0, 7.0}, std::tuple{"c", 103.0, 8.0}}) {
      test::HydraulicPoint& inflow = region(name).hydraulic("_in");
      inflow.offered[0] = level;
      inflow.offered[1] = value2;
      inflow.offered[2] = 9.0;
    }
    Coupling& coupling = make(c.block);
    EXPECT_EQ(exchanged(coupling, 0), c.expected) << c.block.dump();
  }
}

TEST_F(RegionCouplings, SedimentIsMappedOntoTheClassesOfEachReceivingRegion) {
  struct Case {
    json block;
    std::map<std::string, double> totals;  // offered at "<region>_out"
    Log expected;
  };
  const Case cases[] = {
      {couplingBetween("sequential", {"a", "b"}, false, "BEDLOAD"), {{"a", 2.0}},
       {"b_in load 5 2 0.666667 0.333333"}},
      {couplingBetween("junction", {"a", "b", "c"}, false, "SUSPENSION"),
       {{"a", 2.0}, {"b", 6.0}}, {"c_in load 5 8 0.166667 0.833333"}},
      // Neither upstream load positive: no fractions.
      {couplingBetween("junction", {"a", "b", "c"}, false, "BEDLOAD"),
       {{"a", 0.0}, {"b", -1.0}}, {"c_in load 5 -1 0 0"}},
      {couplingBetween("bifurcation", {"a", "b", "c"}, false, "BEDLOAD"), {{"a", 10.0}},
       {"b_in load 5 3 0.666667 0.333333", "c_in load 5 7 1"}},
  };
  for (const Case& c : cases) {
    regions.clear();
    chains({"a", "b", "c"});
    region("a").time = 5.0;
    // a: one class of 1.25 mm, standing for 0.5 to 2 mm in the classes of 1 and 2 mm (0.5 to
    // 1.5 and 1.5 to 2.5 mm): two thirds and one third. b: 1 and 2 mm, all in the second.
    // c: one class of 1 mm, or those of b at the junction.
    region("a").classes = {GrainClass(0.00125)};
    region("b").classes = test::classesOf({0.001, 0.002});
    region("a").sediment("_out").offeredFractions = {1.0};
    region("b").sediment("_out").offeredFractions = {0.0, 1.0};
    for (const auto& [name, total] : c.totals) region(name).sediment("_out").offeredTotal = total;
    if (c.block["type"] == "junction") region("c").classes = test::classesOf({0.001, 0.002});
    Coupling& coupling = make(c.block);
    EXPECT_EQ(exchanged(coupling, 0), c.expected) << c.block.dump();
  }
}

TEST_F(RegionCouplings, TheRiemannFaceTakesBothEndsAndTurnsAFacingChainRound) {
  // qUp 2, qDown 3: mass flux 10 qUp + qDown; momentum 100 x the mean minimum depth 0.02,
  // times 0.5 upstream and 2 downstream. Each side also takes the level at the face: between
  // the two end levels (ends of equal length), where a dry end above the other counts with the
  // other's level.
  struct Case {
    const char* downstreamInterface;
    double downstreamLevel;
    double downstreamBed;
    Log expected;
  };
  const Case cases[] = {
      {"b_in", 1.5, 0.0,
       {"a_out 1 4 23", "b_in 1 4 23", "a_out 2 4 1", "b_in 2 4 4", "a_out 3 4 1.75",
        "b_in 3 4 1.75"}},
      // Both at their downstream ends: b's discharge and its mass flux turned round.
      {"b_out", 1.5, 0.0,
       {"a_out 1 4 17", "b_out 1 4 -17", "a_out 2 4 1", "b_out 2 4 4", "a_out 3 4 1.75",
        "b_out 3 4 1.75"}},
      // b dry above a.
      {"b_in", 3.0, 3.0,
       {"a_out 1 4 23", "b_in 1 4 23", "a_out 2 4 1", "b_in 2 4 4", "a_out 3 4 2",
        "b_in 3 4 2.5"}},
  };
  for (const Case& c : cases) {
    regions.clear();
    chains({"a", "b"});
    chainNamed("a").ends[1].discharge = 2.0;
    chainNamed("a").ends[1].level = 2.0;
    for (test::EndDouble& end : chainNamed("b").ends) {
      end.discharge = 3.0;
      end.level = c.downstreamLevel;
      end.bed = c.downstreamBed;
    }
    chainNamed("a").minWaterDepth = 0.01;
    chainNamed("b").minWaterDepth = 0.03;
    region("a").time = region("b").time = 4.0;
    json block = couplingBetween("riemann", {"a", "b"});
    block["HYDRAULICS"]["downstream_interface"] = c.downstreamInterface;
    block["momentum_factor_up"] = 0.5;
    block["momentum_factor_down"] = 2.0;
    Coupling& coupling = make(block);
    EXPECT_EQ(exchanged(coupling, 0), c.expected) << c.downstreamInterface;
  }
}

TEST_F(RegionCouplings, TheConfluenceDrivesThreeEndsToTheirMeanLevelInBalance) {
  using Hydr = CouplingConfluenceWSEHydr;
  // Ends 1 m wide over a bed at 0, 10 m long; the third at its chain's upstream end.
  const auto balanced = [](std::array<double, 3> levels, double tau,
                           std::array<double, 3> widths = {1.0, 1.0, 1.0},
                           std::array<double, 3> beds = {0.0, 0.0, 0.0}) {
    std::array<test::EndDouble, 3> ends;
    for (std::size_t i = 0; i < 3; ++i) {
      ends[i].level = levels[i];
      ends[i].width = widths[i];
      ends[i].bed = beds[i];
    }
    return Hydr::balance({&ends[0], &ends[1], &ends[2]}, {true, true, false}, tau);
  };
  const Hydr::Exchange still = balanced({2.0, 2.0, 2.0}, 10.0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(still.discharge[i], 0.0);
    EXPECT_EQ(still.momentum[i], 0.0);
  }
  // The first end 3 m above the others: it gives 2 m of its 10 m2 x 10 m within tau; the
  // others take 1 m each, so its outflow is their inflow. Signs as the connection boundaries
  // take them: out of a downstream end is positive, into an upstream end is positive.
  const Hydr::Exchange high = balanced({5.0, 2.0, 2.0}, 10.0);
  EXPECT_DOUBLE_EQ(high.discharge[0], 2.0);
  EXPECT_DOUBLE_EQ(high.discharge[1], -1.0);
  EXPECT_DOUBLE_EQ(high.discharge[2], 1.0);
  EXPECT_DOUBLE_EQ(high.momentum[0], 2.0 * 2.0 / 3.0);
  // The third end high: the first two (downstream ends) take its outflow.
  const Hydr::Exchange low = balanced({2.0, 2.0, 5.0}, 10.0);
  EXPECT_DOUBLE_EQ(low.discharge[0], -1.0);
  EXPECT_DOUBLE_EQ(low.discharge[1], -1.0);
  EXPECT_DOUBLE_EQ(low.discharge[2], -2.0);
  // The second end twice as wide would take 2 and the third 1, more than the first gives: the
  // inflows shrink to its outflow.
  const Hydr::Exchange wide = balanced({5.0, 2.0, 2.0}, 10.0, {1.0, 2.0, 1.0});
  EXPECT_DOUBLE_EQ(wide.discharge[0], 2.0);
  EXPECT_DOUBLE_EQ(wide.discharge[1], -4.0 / 3.0);
  EXPECT_DOUBLE_EQ(wide.discharge[2], 2.0 / 3.0);
  // Doubling tau halves every discharge while no outflow is limited.
  const Hydr::Exchange slow = balanced({5.0, 2.0, 2.0}, 20.0);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(slow.discharge[i], 0.5 * high.discharge[i]);
  // Within a tenth of a second, the first end would give more than it holds (30 m3): it gives
  // only that, and the others take it.
  const Hydr::Exchange fast = balanced({3.0, 0.5, 0.5}, 0.1);
  EXPECT_DOUBLE_EQ(fast.discharge[0], 30.0);
  // A nearly dry end (at most 0.1 m2 wet) exchanges water but no momentum.
  const Hydr::Exchange dry = balanced({0.05, 2.0, 2.0}, 10.0);
  EXPECT_LT(dry.discharge[0], 0.0);
  EXPECT_EQ(dry.momentum[0], 0.0);
  EXPECT_GT(dry.momentum[1], 0.0);
  // An end above the common level (its bed at 1.5 m, the mean 0.73 m) gives water but no
  // momentum: it has no area at the common level.
  const Hydr::Exchange perched = balanced({2.0, 0.1, 0.1}, 10.0, {1.0, 1.0, 1.0}, {1.5, 0.0, 0.0});
  EXPECT_GT(perched.discharge[0], 0.0);
  EXPECT_EQ(perched.momentum[0], 0.0);
}

TEST_F(RegionCouplings, SeriesArePrintedInKeyOrderWithTheirOwnRegionsOnlyWhenAsked) {
  for (const bool print : {false, true}) {
    regions.clear();
    chains({"a", "b", "c"});
    json block = couplingBetween("junction", {"a", "b", "c"});
    block["print_series"] = print ? "yes" : "no";
    block["BEDLOAD"] = block["HYDRAULICS"];
    Coupling& coupling = make(block);
    log.clear();
    coupling.finalize();
    const Log printed = {"a_out print a", "b_out print b", "c_in print c",
                         "a_out print a", "b_out print b", "c_in print c"};
    EXPECT_EQ(log, print ? printed : Log());
    EXPECT_EQ(coupling.getHydraulicEntity(), nullptr);
  }
}

TEST_F(RegionCouplings, InterfacesAreConfiguredOnceAllWereFound) {
  chains({"a", "b"});
  json block = couplingBetween("sequential", {"a", "b"}, true);
  block["average_steps"] = 3;
  block["print_series"] = "yes";
  Coupling& coupling = make(block);
  EXPECT_TRUE(coupling.getHydraulicEntity()->usesInterface("a_out"));
  EXPECT_FALSE(coupling.getHydraulicEntity()->usesInterface("a_in"));
  EXPECT_EQ(log, (Log{"a_out configure two-way printed 3 a", "b_in configure two-way printed 3 b"}));
  log.clear();
  block["HYDRAULICS"]["downstream_interface"] = "nowhere";
  errorsOf(block);
  EXPECT_EQ(log, Log{});
}

TEST_F(RegionCouplings, InputFaultsAreErrorsNamingTheBlock) {
  const auto without = [](json block, const std::string& key) {
    block.erase(key);
    return block;
  };
  const auto renamed = [](json block, const std::string& key, const std::string& name) {
    block["HYDRAULICS"][key] = name;
    return block;
  };
  json oneWayUnchecked = couplingBetween("sequential", {"a", "b"});
  oneWayUnchecked["check"] = "no";
  json confluenceAtOnce = couplingBetween("confluence_wse", {"a", "b", "c"});
  confluenceAtOnce["tau"] = 0.0;
  // The reporter's wrapping undone: no line breaks.
  const std::string please = "Please check the definition of the coupling.Program can not ";
  struct Case {
    json block;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {renamed(couplingBetween("sequential", {"x", "b"}), "upstream_interface", "a_out"),
       {"(sequential): A sequential coupling has no usptream subdomain defined." + please +
        "continue."}},
      {renamed(renamed(couplingBetween("sequential", {"a", "b"}), "upstream_interface", "u"),
               "downstream_interface", "d"),
       {"(sequential): A sequential coupling has no valid upstream interface defined "
        "(HYDRAULICS).",
        "(sequential): A sequential coupling has no valid downstream interface defined "
        "(HYDRAULICS)."}},
      {oneWayUnchecked,
       {"(sequential): The advance check can only be switched off (check = no) for a two-way "
        "coupling"}},
      {renamed(couplingBetween("junction", {"a", "b", "x"}), "downstream_interface", "c_in"),
       {"(junction): A junction coupling has no subdowmain 'downstream' defined." + please +
        "continue!"}},
      {renamed(couplingBetween("junction", {"a", "b", "c"}), "upstream_interface2", "u"),
       {"(junction): A junction coupling has no valid 'upstream_interface2' defined." + please +
        "continue!"}},
      {renamed(couplingBetween("bifurcation", {"a", "x", "c"}), "downstream_interface1", "b_in"),
       {"(bifurcation): A bifurcation coupling has no subdomain 'downstream1' defined."}},
      {renamed(couplingBetween("riemann", {"a", "b"}), "upstream_interface", "u"),
       {"(riemann): A connection coupling has no valid usptream interface defined."}},
      {renamed(couplingBetween("riemann", {"a", "plane"}), "downstream_interface", "plane_in"),
       {"(riemann): A riemann coupling is only possible for KORVchain subdomains at the "
        "moment!"}},
      {[&] {
         json block = couplingBetween("riemann", {"a", "b"});
         block["BEDLOAD"] = block["HYDRAULICS"];
         return without(block, "HYDRAULICS");
       }(),
       {"(riemann): A riemann coupling needs a HYDRAULICS block"}},
      {renamed(couplingBetween("confluence_wse", {"a", "b", "plane"}), "downstream_interface",
               "plane_in"),
       {"(confluence_wse): A junction_wse coupling is only possible for KORVchain subdomains at "
        "the moment!"}},
      {renamed(couplingBetween("confluence_wse", {"x", "b", "c"}), "upstream_interface1", "a_out"),
       {"(confluence_wse): A junction_wse coupling has no KorvChain subdomain up defined."}},
      {confluenceAtOnce,
       {"(confluence_wse): The relaxation time tau = 0 s of a confluence_wse coupling must be "
        "positive."}},
  };
  for (const Case& c : cases) {
    regions.clear();
    chains({"a", "b", "c"});
    regions.push_back(std::make_unique<RegionDouble>("plane", log, SubDomain::planeType));
    const std::string errors = errorsOf(c.block);
    for (const std::string& error : c.errors)
      EXPECT_NE(errors.find("ERROR -> COUPLING block nr. 1 " + error), std::string::npos)
          << c.block.dump() << "\n" << errors;
  }
}

// The block's own type check refuses other types before a run; a type the Domain meets all the
// same (a tree changed after its check) is an error naming the block.
TEST_F(RegionCouplings, TheDomainRefusesAnUnknownTypeNamingTheBlock) {
  test::Scenario scenario;
  DomainKinds kinds = scenario.kinds();
  registerCouplingKinds(kinds);
  const json model = test::runfileModel(
      {{"KORVCHAIN_1D", {test::chainRegion("a")}},
       {"COUPLINGS", {{"COUPLING", {couplingBetween("sequential", {"a", "b"})}}}}});
  std::unique_ptr<Domain> domain;
  const test::Console console = test::consoleOf([&] {
    domain = test::domainFromModel(model, kinds);
    domain->getDomainBlock()->couplings_ptr->coupling_ptrV.at(0)->type = "lateral";
    domain->startSimulation();
  });
  EXPECT_NE(test::unwrapped(console.err)
                .find("ERROR -> COUPLING block nr. 1 (lateral): Error in defining the coupling "
                      "of the subdomainsThe coupling type 'lateral' is unknown."),
            std::string::npos)
      << console.err;
}

}  // namespace
}  // namespace Korvella
