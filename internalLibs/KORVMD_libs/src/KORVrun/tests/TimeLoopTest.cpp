// The multi-domain time loop with doubles: time levels, sub-steps, exchanges, end clipping,
// external sub-domains, progress, finalisation and the runs that cannot advance.
#include "DomainTestSupport.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvella {
namespace {

using test::chainRegion;
using test::consoleOf;
using test::CouplingSpec;
using test::json;
using test::runfileModel;
using test::Scenario;
using test::SubDomainDouble;

class TimeLoop : public test::SettingsGuard {
protected:
  void SetUp() override { getSettings().continueOnError = true; }

  // Runs the regions (KORVCHAIN_1D unless the scenario names another kind) with one sequential coupling
  // per entry of scenario.couplings, under the COUPLINGS PARAMETER block given.
  test::Console run(const std::vector<std::string>& chains, const json& parameters = nullptr,
                    ProgressCallbacks progress = {}) {
    json chainBlocks = json::array();
    for (const std::string& name : chains) chainBlocks.push_back(chainRegion(name));
    json content = {{"KORVCHAIN_1D", chainBlocks}};
    for (const auto& [name, block] : extraRegions.items()) content[name] = block;
    if (!scenario.couplings.empty() || !parameters.is_null()) {
      json couplings = json::object();
      json blocks = json::array();
      for (std::size_t i = 0; i < scenario.couplings.size(); ++i)
        blocks.push_back(
            test::couplingBlock(couplingTypes.empty() ? "sequential" : couplingTypes.at(i)));
      if (!blocks.empty()) couplings["COUPLING"] = blocks;
      if (!parameters.is_null()) couplings["PARAMETER"] = parameters;
      content["COUPLINGS"] = couplings;
    }
    return consoleOf([&] {
      domain = test::domainFromModel(runfileModel(content), scenario.kinds(), 1, progress);
      domain->startSimulation();
      domain->runTimeLoop();
    });
  }

  SubDomainDouble& subDomain(const std::string& name) {
    return dynamic_cast<SubDomainDouble&>(*domain->findSubDomain(name));
  }

  // The events without the calls before and after the loop.
  std::vector<std::string> loopEvents() const {
    std::vector<std::string> events;
    for (const std::string& event : scenario.events)
      if (event.find(" first") == std::string::npos && event.find(" finalize") == std::string::npos)
        events.push_back(event);
    return events;
  }

  Scenario scenario;
  json extraRegions = json::object();
  std::vector<std::string> couplingTypes;
  std::unique_ptr<Domain> domain;
};

TEST_F(TimeLoop, TwoLevelsInOneGlobalStep) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 0.2);
  scenario.subDomains["B"] = test::steppingSubDomain(0.35, 0.2);
  scenario.couplings = {test::couplingOf("A", {"B"})};
  const test::Console console = run({"A", "B"});
  EXPECT_EQ(loopEvents(), (std::vector<std::string>{"exchange 0", "A step 0.1", "exchange 1",
                                                    "B step 0.2", "A step 0.1"}));
  EXPECT_EQ(subDomain("A").getTimeLevel(), 1);
  EXPECT_EQ(subDomain("B").getTimeLevel(), 2);
  EXPECT_EQ(domain->getCouplings()[0]->getTimeLevel(), 2);
  EXPECT_NEAR(domain->getCurrentTime(), 0.2, 1e-12);
  EXPECT_NE(console.out.find("-> Domain: Starting time loop\n"), std::string::npos);
  EXPECT_NE(console.out.find("-> Domain: Finished simulation.\n"), std::string::npos);
}

// Over many global steps a sub-domain of level 2 and one of level 1 end every global step at the
// very same time: their steps are cut so that rounding does not drift them apart (a drift made a
// plane region step a minimum step past an output time that a river chain had landed on).
TEST_F(TimeLoop, SubDomainsOfTwoLevelsMeetAtTheSameTimes) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 60.0);
  scenario.subDomains["B"] = test::steppingSubDomain(0.35, 60.0);
  scenario.couplings = {test::couplingOf("A", {"B"})};
  run({"A", "B"});
  const std::vector<double>& a = subDomain("A").steps;
  const std::vector<double>& b = subDomain("B").steps;
  ASSERT_EQ(subDomain("B").getTimeLevel(), 2);
  ASSERT_EQ(b.size(), 300u);
  double timeOfA = 0.0, timeOfB = 0.0;
  for (std::size_t m = 0; m + 1 < b.size(); ++m) {  // the last global step ends at the end time
    timeOfA += a.at(2 * m);
    timeOfA += a.at(2 * m + 1);
    timeOfB += b[m];
    ASSERT_EQ(timeOfA, timeOfB) << "global step " << m;
  }
}

// A global step ends on the output time of a sub-domain of level 1 that falls inside it: the
// sub-domain of level 2 shortens its step as well, and both stand on the output time.
TEST_F(TimeLoop, AGlobalStepEndsOnTheNextOutputOfAnySubDomain) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 1.0);
  scenario.subDomains["A"].stops = {0.25, 0.5};
  scenario.subDomains["B"] = test::steppingSubDomain(0.35, 1.0);
  scenario.couplings = {test::couplingOf("A", {"B"})};
  run({"A", "B"});
  std::vector<double> timesOfA, timesOfB;
  double time = 0.0;
  for (double step : subDomain("A").steps) timesOfA.push_back(time += step);
  time = 0.0;
  for (double step : subDomain("B").steps) timesOfB.push_back(time += step);
  for (double stop : {0.25, 0.5}) {
    EXPECT_NE(std::find(timesOfA.begin(), timesOfA.end(), stop), timesOfA.end()) << stop;
    EXPECT_NE(std::find(timesOfB.begin(), timesOfB.end(), stop), timesOfB.end()) << stop;
  }
  EXPECT_DOUBLE_EQ(subDomain("B").steps.at(1), 0.05);  // from 0.2 to the stop at 0.25
}

// Eight steps of 0.1 sum up to 0.7999999999999999: a stop at 0.8 ends the eighth global step
// all the same, and no step of the residue follows (its sub-steps would not move a clock).
TEST_F(TimeLoop, AStopThatTheStepsReachWithinRoundingLeavesNoResidueStep) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 1.0);
  scenario.subDomains["A"].stops = {0.8};
  scenario.subDomains["B"] = test::steppingSubDomain(0.1, 1.0);
  scenario.couplings = {test::couplingOf("A", {"B"})};
  run({"A", "B"});
  for (const char* name : {"A", "B"}) {
    ASSERT_EQ(subDomain(name).steps.size(), 10u) << name;
    for (double step : subDomain(name).steps) EXPECT_GT(step, 0.09) << name;
  }
}

// A sub-domain that settles a step ending a hair before its stop on that stop (as the river
// chain does) stands at the end of its global step before its last sub-steps: it waits for
// them, and takes no empty or backward step.
TEST_F(TimeLoop, ASubDomainThatReachedTheEndOfItsSubStepsWaits) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.01, 0.12);
  scenario.subDomains["A"].stops = {0.1};
  scenario.subDomains["A"].settlesOnStop = 0.015;
  scenario.subDomains["B"] = test::steppingSubDomain(0.04, 0.12);
  scenario.couplings = {test::couplingOf("A", {"B"})};
  run({"A", "B"});
  for (double step : subDomain("A").steps) EXPECT_GT(step, 0.0);
  EXPECT_NEAR(subDomain("A").getCurrentRunTime(), 0.12, 1e-9);
  EXPECT_NEAR(subDomain("B").getCurrentRunTime(), 0.12, 1e-9);
}

TEST_F(TimeLoop, LevelsFromTheRatioOfSteps) {
  const struct {
    double ratio;
    const char* maxLevel;  // nullptr: no PARAMETER block
    int level;
  } cases[] = {
      {1.99, nullptr, 1},  {2.0, nullptr, 2},   {31.9, nullptr, 16},
      {32.0, nullptr, 32}, {40.0, nullptr, 32}, {20.0, "4", 4},
  };
  for (const auto& c : cases) {
    scenario = Scenario();
    scenario.subDomains["A"] = test::steppingSubDomain(1.0, 64.0);
    scenario.subDomains["B"] = test::steppingSubDomain(c.ratio, 64.0);
    scenario.couplings = {test::couplingOf("A", {"B"})};
    run({"A", "B"}, c.maxLevel ? json{{"max_time_level", c.maxLevel}} : json(nullptr));
    EXPECT_EQ(subDomain("B").getTimeLevel(), c.level) << c.ratio;
    EXPECT_EQ(subDomain("B").steps.front(), c.level * 1.0) << c.ratio;
  }
}

TEST_F(TimeLoop, TheReductionFactorAppliesAboveLevelOne) {
  for (const auto& [maxLevel, step] : {std::pair{"32", 0.05}, std::pair{"1", 0.1}}) {
    scenario = Scenario();
    scenario.subDomains["A"] = test::steppingSubDomain(0.1, 0.2);
    scenario.subDomains["B"] = test::steppingSubDomain(0.1, 0.2);
    scenario.couplings = {test::couplingOf("A", {"B"})};
    run({"A", "B"}, {{"max_time_level", maxLevel}, {"factor_time_step_reduction", 0.5}});
    EXPECT_DOUBLE_EQ(subDomain("A").steps.front(), step) << maxLevel;
    EXPECT_EQ(domain->getTimeStepReduction(), std::string(maxLevel) == "1" ? 1.0 : 0.5);
  }
}

TEST_F(TimeLoop, OneSubDomainRunsToTheEndOnItsOwn) {
  scenario.subDomains["A"].endTime = 10.0;
  run({"A"});
  EXPECT_EQ(scenario.events, (std::vector<std::string>{"A first", "A run -1", "A finalize"}));
  EXPECT_EQ(domain->getMaxTimeLevel(), 1);
}

TEST_F(TimeLoop, TheLastStepEndsJustBeyondTheEnd) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 0.25);
  scenario.subDomains["B"] = test::steppingSubDomain(0.35, 0.25);
  run({"A", "B"});
  const std::vector<double>& steps = subDomain("B").steps;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_DOUBLE_EQ(steps[0], 0.2);
  EXPECT_NEAR(steps[1], 0.05 + 1e-10, 1e-14);  // 0.05 before the end, level step 0.2
  // A (level 1) reaches the end in the first sub-step of the last global step and then waits.
  const std::vector<double>& stepsOfA = subDomain("A").steps;
  ASSERT_EQ(stepsOfA.size(), 3u);
  EXPECT_NEAR(stepsOfA.back(), 0.05 + 1e-10, 1e-14);
}

TEST_F(TimeLoop, ExternalSideAdvancesOnlyThroughItsCouplingWhenBehind) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.1, 0.3);
  scenario.subDomains["ext"].stableStep = 0.1;
  scenario.subDomains["ext"].messagesUntilData = 1;
  CouplingSpec external = test::couplingOf("A", {"ext"}, true);
  external.iterExchange = 2;
  scenario.couplings = {external};
  couplingTypes = {"external"};
  extraRegions = {{"KORV_EXTERN", {{{"region_name", "ext"}}}}};
  run({"A"});
  EXPECT_EQ(loopEvents(),
            (std::vector<std::string>{"connect ext@:0",              // the server
                                      "ext receive", "ext receive",  // until data came
                                      "exchange -1", "A step 0.1",   // ext at 0, not behind
                                      "exchange -1", "ext external 2", "A step 0.1",  // at 0.1
                                      "exchange -1", "A step 0.1",                    // ext at 0.2
                                      "exchange -1", "ext external 2"}));  // to the end time
}

TEST_F(TimeLoop, ProgressAtMostOncePerSimulatedSecond) {
  scenario.subDomains["A"] = test::steppingSubDomain(0.25, 3000.0);
  scenario.subDomains["B"] = test::steppingSubDomain(0.25, 3000.0);
  std::vector<double> reported;
  run({"A", "B"}, nullptr, {[&](double time, double) { reported.push_back(time); }, nullptr});
  ASSERT_FALSE(reported.empty());
  EXPECT_DOUBLE_EQ(reported.front(), 0.25);  // after the first global step
  // Then each first time more than 1 s later: every 1.25 s on the 0.25 s grid.
  EXPECT_EQ(reported.size(), 2400u);
  for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_GT(reported[i] - reported[i - 1], 1.0);
}

TEST_F(TimeLoop, FinalisationCountsCouplingsFromZeroAndRegionsFromOne) {
  getSettings().verbosity = 4;
  scenario.couplings = {test::couplingOf("A", {"B"})};
  const std::string out = run({"A", "B"}).out;
  EXPECT_NE(out.find("-> Domain: Finalizing coupling 0 of 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("-> Domain: Finalizing Region 1 (A) of 2\n"
                     "-> Domain: Finalizing Region 2 (B) of 2\n"),
            std::string::npos);
  EXPECT_NE(out.find("-> Domain: Run Time of the simulation= "), std::string::npos);
}

TEST_F(TimeLoop, SubDomainsThatWaitForEachOtherAreAnError) {
  CouplingSpec blocking = test::couplingOf("A", {"B"});
  blocking.mayAdvance = [](const Korvella::SubDomain&, double, double) { return false; };
  scenario.couplings = {blocking};
  const std::string err = test::unwrapped(run({"A", "B"}).err);
  EXPECT_NE(err.find("ERROR -> At time 0 s none of the sub-domains 'A', 'B' may advance: each "
                     "waits for another one.'A' waits for COUPLING block nr. 1 (sequential)"
                     "'B' waits for COUPLING block nr. 1 (sequential)"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(scenario.events.begin(), scenario.events.end(), "A finalize"), 1);
}

TEST_F(TimeLoop, SeveralSubDomainsWithoutAnOwnStepAreAnError) {
  scenario.subDomains["s1"].type = SubDomain::subsurfaceType;
  scenario.subDomains["s2"].type = SubDomain::subsurfaceType;
  const std::string err =
      consoleOf([&] {
        domain = test::domainFromModel(
            runfileModel({{"KORVSUB", {{{"region_name", "s1"}}, {{"region_name", "s2"}}}}}),
            scenario.kinds());
        domain->startSimulation();
        domain->runTimeLoop();
      }).err;
  EXPECT_NE(test::unwrapped(err).find("ERROR -> None of the sub-domains 's1', 's2' has a time "
                                      "step of its own"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace Korvella
