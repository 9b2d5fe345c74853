// The Domain: run entry and input, start sequence, time bounds, sub-domains and couplings with
// their checks, and the network set-up, with doubles of the kinds.
#include "DomainTestSupport.h"
#include "FailureReport.h"

#include "KORVrun/ModelBridge.h"
#include "KORVrun/runSimulation.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Korvella {
namespace {

using test::chainRegion;
using test::consoleOf;
using test::CouplingSpec;
using test::domainFromModel;
using test::json;
using test::runfileModel;
using test::Scenario;
using test::SubDomainDouble;
using test::SubDomainSpec;

// Errors are reported and the run goes on, so that a test sees all of them.
class DomainRun : public test::SettingsGuard {
protected:
  void SetUp() override { getSettings().continueOnError = true; }

  // The console of building a Domain from the model and starting it.
  test::Console start(const json& domainContent) {
    return consoleOf([&] {
      // A test may call this several times. The new Domain is built before the assignment destroys
      // the previous one, so for a moment both exist.
      domain = domainFromModel(runfileModel(domainContent), scenario.kinds());
      domain->startSimulation();
    });
  }

  // Compares whole entries: "connect ext@:0" matches only that exact text, not a part of a longer
  // event.
  bool has(const std::string& event) const {
    return std::find(scenario.events.begin(), scenario.events.end(), event) !=
           scenario.events.end();
  }

  Scenario scenario;
  std::unique_ptr<Domain> domain;
};

// A lone KORVSUB region is enough for a valid input, which makes it the smallest model for tests
// that need no chain or plane.
json soil() { return test::subsurfaceRegion("soil"); }

// A KORV_EXTERN region with one boundary and the address given.
json externRegion(const std::string& name, const json& address = json::object()) {
  json region = {{"region_name", name},
                 {"BOUNDARY", json::array({{{"type", "discharge"}, {"name", "q"}}})}};
  // Keys of address, such as ip and port, are added to the region or replace those of the same
  // name. The default empty object leaves the region without an address.
  region.update(address);
  return region;
}

// --- run entry and input --------------------------------------------------------------------

TEST(RunEntry, ProgressPrinters) {
  const ProgressCallbacks on = progressPrinters(true);
  // The percentage is cut, not rounded: 37.5 prints as 37.
  EXPECT_EQ(consoleOf([&] { on.progress(37.5, 100.0); }).out, "Progress: 37/100\n");
  EXPECT_EQ(consoleOf([&] { on.finished(); }).out, "Progress: 100/100\n");
  // Switched off, both callbacks are empty functions. Whoever holds them must test them before a
  // call, because calling an empty std::function throws.
  const ProgressCallbacks off = progressPrinters(false);
  EXPECT_FALSE(off.progress);
  EXPECT_FALSE(off.finished);
}

TEST_F(DomainRun, AnInputThatDoesNotValidateIsAnErrorNamingTheInput) {
  // An external region alone does not count as a region to compute, so this model fails
  // validation.
  const json invalid = runfileModel({{"KORV_EXTERN", {{{"region_name", "ext"}}}}});
  for (const std::string name : {"", "model.json"}) {
    // Uses the JSON reader itself instead of domainFromModel, since the message depends on the
    // input name handed to readInput: none in the first pass, 'model.json' in the second.
    Domain domain([](std::istream& in, const std::string& input,
                     KORVparse::InputBlock& root) { return readJsonInput(in, input, 1, root); },
                  {}, scenario.kinds());
    std::istringstream in(invalid.dump());
    const std::string err =
        test::unwrapped(consoleOf([&] { domain.readInput(in, name, false); }).err);
    // The reporter indents the lines after the first; unwrapped joins them.
    const std::string start = name.empty() ? "ERROR -> Your input has errors.Input file has"
                                           : "ERROR -> Your input file 'model.json' has "
                                             "errors.Input file has";
    // The expected text has no space after "errors." because the line break there is removed when
    // the lines are joined.
    EXPECT_NE(err.find(start), std::string::npos) << err;
    EXPECT_NE(err.find("There is no KORVCHAIN_1D, KORVPLANE_2D or KORVSUB block defined."),
              std::string::npos);
  }
}

// A run takes its constants from its own tree when it starts, the defaults without a
// PHYSICAL_PROPERTIES block, whatever an earlier run or another tree of the process left.
TEST_F(DomainRun, ARunTakesThePhysicalConstantsOfItsTreeWhenItStarts) {
  // Leaves values that differ from the defaults, so that a start which kept them would be noticed.
  getSettings().setConstants(3.0, 2e-6, 900.0);
  start({{"KORVSUB", {soil()}}, {"PHYSICAL_PROPERTIES", {{"gravity", 9.80665}, {"rho_fluid", 1025.0}}}});
  EXPECT_EQ(getSettings().gravity, 9.80665);
  // The root is stored beside gravity and has to change with it. Viscosity is absent from the
  // block and must return from 2e-6 to its default 1e-6.
  EXPECT_EQ(getSettings().sqrtGravity, std::sqrt(9.80665));
  EXPECT_EQ(getSettings().viscosity, 1e-6);
  EXPECT_EQ(getSettings().density, 1025.0);
  // The second start has no properties block: gravity must go back from 9.80665 to 9.81 and
  // density from 1025 to 1000, rather than keep what the first start set.
  start({{"KORVSUB", {soil()}}});
  EXPECT_EQ(getSettings().gravity, 9.81);
  EXPECT_EQ(getSettings().sqrtGravity, std::sqrt(9.81));
  EXPECT_EQ(getSettings().density, 1000.0);
}

TEST_F(DomainRun, AValidInputIsReportedAndTheRunsThreadCountWins) {
  // The model asks for 2 threads and the call below for 4; the log must name 4.
  const json model = runfileModel({{"KORVSUB", {soil()}}, {"PARALLEL", {{"number_threads", 2}}}});
  const test::Console console = consoleOf([&] {
    domain = domainFromModel(model, scenario.kinds(), 4);
    domain->startSimulation();
  });
  EXPECT_NE(console.out.find("-> Domain: Input file has been successfully parsed"),
            std::string::npos);
  // One search over several lines also fixes their order and that no other message comes between
  // them.
  EXPECT_NE(console.out.find("-> *** Start Simulation ***\n"
                             "-> OpenMP: Computation is executed in parallel using 4 threads\n"
                             "-> Domain Initialized\n-> initialize domain done\n"
                             "-> initialize networkcommunication done\n"),
            std::string::npos)
      << console.out;
  EXPECT_EQ(console.err, "");
}

TEST_F(DomainRun, WithoutParallelBlockOneThreadAndARealTimeFactorIsLogged) {
  // This reader fills the root block directly and reports success, so the stream passed to
  // readInput stays unread. It lets the test put a PROJECT block of its own beside the DOMAIN
  // block.
  Domain own(
      [](std::istream&, const std::string&, KORVparse::InputBlock& root) {
        addJsonItem("PROJECT", {{"real_time_factor", 1}}, root);
        addJsonItem("DOMAIN", {{"KORVSUB", {soil()}}}, root);
        return KORVparse::InputReadResult{true, ""};
      },
      {}, scenario.kinds());
  std::istringstream none;
  const std::string out = consoleOf([&] {
                            own.readInput(none, "", false);
                            own.startSimulation();
                          }).out;
  EXPECT_NE(out.find("-> OpenMP: Computation is executed sequentially\n"
                     "-> Domain: enabling real time factor of 1\n"),
            std::string::npos)
      << out;
}

TEST_F(DomainRun, ARealTimeFactorPacesTheRun) {
  // Both chains end at 1 simulated second. They need no coupling, as the model has no COUPLINGS
  // block.
  scenario.subDomains["A"].endTime = 1.0;
  scenario.subDomains["B"].endTime = 1.0;
  Domain own(
      [](std::istream&, const std::string&, KORVparse::InputBlock& root) {
        addJsonItem("PROJECT", {{"real_time_factor", 10}}, root);
        addJsonItem("DOMAIN", {{"KORVCHAIN_1D", {chainRegion("A"), chainRegion("B")}}}, root);
        return KORVparse::InputReadResult{true, ""};
      },
      {}, scenario.kinds());
  std::istringstream none;
  // The clock also covers reading and starting. That can only lengthen the measured time, which
  // does no harm because the test sets a lower bound only.
  const auto begin = std::chrono::steady_clock::now();
  consoleOf([&] {
    own.readInput(none, "", false);
    own.startSimulation();
    own.runTimeLoop();
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The nominal duration is 1 s / 10 = 0.1 s; the bound of 0.09 s leaves a small margin for the
  // timing.
  EXPECT_GE(seconds, 0.09);  // 1 simulated second at 10 times real time
}

// --- initial and final time -----------------------------------------------------------------

class TimeBounds : public DomainRun {
protected:
  // Puts a sub-domain straight into a Domain without reader or kinds, so the time bounds can be
  // tested without input or start sequence. The first call makes the Domain. The returned
  // reference is valid until domain is reset.
  SubDomainDouble& add(const std::string& name, double initial, double end) {
    SubDomainSpec spec;
    spec.initialTime = initial;
    spec.endTime = end;
    if (!domain) domain = std::make_unique<Domain>(nullptr, ProgressCallbacks{}, DomainKinds{});
    return domain->adoptSubDomain(
        std::make_unique<SubDomainDouble>(*domain, name, spec, scenario.events));
  }
};

TEST_F(TimeBounds, EndTimes) {
  // The smaller end time wins in each row. A difference of 5e-8 s counts as equal, one of 50 s
  // brings the warning in either order, and an end of 1e32 gives way to 3600 without a warning.
  const struct {
    double first, second, end;
    bool warning;
  } cases[] = {
      {100.0, 100.00000005, 100.0, false},
      {100.0, 50.0, 50.0, true},
      {50.0, 100.0, 50.0, true},
      {1e32, 3600.0, 3600.0, false},
  };
  for (const auto& c : cases) {
    // Without the reset, add would put the sub-domains of this row beside those of the row before,
    // and their end times would take part in the minimum.
    domain.reset();
    SubDomainDouble& first = add("A", 0.0, c.first);
    SubDomainDouble& second = add("B", 0.0, c.second);
    const std::string err = consoleOf([&] { domain->setFinalTime(); }).err;
    EXPECT_EQ(domain->getEndTime(), c.end);
    // The common end is also written back to the sub-domains: in the second row A goes from 100 to
    // 50.
    EXPECT_EQ(first.getEndTime(), c.end);
    EXPECT_EQ(second.getEndTime(), c.end);
    EXPECT_EQ(err.find("WARNING -> Warning: The subdomains have different final simulation "
                       "times!") != std::string::npos,
              c.warning)
        << err;
  }
  domain.reset();
  // An end time of zero is reported as an error of its own, even with a single sub-domain.
  add("A", 0.0, 0.0);
  EXPECT_NE(consoleOf([&] {
              domain->setFinalTime();
            }).err.find("Final simulation time of all subdomains may never get zero"),
            std::string::npos);
}

TEST_F(TimeBounds, InitialTimes) {
  // A gap of 5e-7 s is tolerated, one of 0.01 s is an error. The start time returned is 0 in both
  // cases.
  for (const auto& [second, error] : {std::pair{0.0000005, false}, std::pair{0.01, true}}) {
    domain.reset();
    add("A", 0.0, 10.0);
    add("B", second, 10.0);
    // Starts at -1 so that the check for 0 proves the call returned and assigned a value.
    double initial = -1.0;
    const std::string err = consoleOf([&] { initial = domain->getInitialTime(); }).err;
    EXPECT_EQ(initial, 0.0);
    EXPECT_EQ(
        err.find("The subdomains have different initial simulation times!") != std::string::npos,
        error);
    if (error) {
      EXPECT_NE(test::unwrapped(err).find("They start at: the region 'A' at 0 s, the region 'B' at 0.01 s."),
                std::string::npos)
          << err;
    }
  }
}

// --- thread body and destruction ------------------------------------------------------------

TEST_F(DomainRun, DestroyingADomainWaitsForItsThreadFirst) {
  // The run has to last a while, so that the Domain is destroyed while its thread is still at
  // work.
  scenario.subDomains["A"].runMilliseconds = 100;
  // Atomic because the Domain's thread calls the callback while the test's thread owns the
  // variable.
  std::atomic<bool> finished{false};
  consoleOf([&] {
    domain = domainFromModel(runfileModel({{"KORVCHAIN_1D", {chainRegion("A")}}}), scenario.kinds(),
                             1, {nullptr, [&] { finished = true; }});
    domain->startSimulation();
    domain->start();
    // No join before this: the destructor itself has to wait. Otherwise the sub-domains would
    // vanish under the running thread and finished could still be false below.
    domain.reset();
  });
  EXPECT_TRUE(finished);
  // Gives the position of an event, or the length of the list if it is missing. A missing "A
  // finalize" therefore fails the comparison, as no position is larger.
  const auto at = [&](const std::string& event) {
    return std::find(scenario.events.begin(), scenario.events.end(), event) -
           scenario.events.begin();
  };
  EXPECT_LT(at("A finalize"), at("A destroyed"));
}

TEST_F(DomainRun, AFailureInTheThreadReachesTheHostsJoin) {
  scenario.subDomains["A"].failure = "the boundary ran dry";
  // A plain bool will do here, since it is read only after join has waited for the thread.
  bool finished = false;
  domain = domainFromModel(runfileModel({{"KORVCHAIN_1D", {chainRegion("A")}}}), scenario.kinds(),
                           1, {nullptr, [&] { finished = true; }});
  consoleOf([&] { domain->startSimulation(); });
  domain->start();
  // The failure arises in the Domain's thread but must come out of join, in the thread of the
  // host. The finished callback is called even so.
  EXPECT_EQ(korv::testing::failureReport([&] { domain->join(); }), " -> the boundary ran dry\n");
  EXPECT_TRUE(finished);
}

// --- sub-domains, couplings, checks ---------------------------------------------------------

TEST_F(DomainRun, KindsWithoutMakerAreRefusedBeforeTheNetwork) {
  DomainKinds kinds = scenario.kinds();
  // The makers are removed from a copy of the kinds while the input still names them, so the model
  // itself is valid and only the making is impossible.
  kinds.regions.erase("KORVCHAIN_1D");
  kinds.couplings.erase("junction");
  const json content = {{"KORVCHAIN_1D", {chainRegion("reach")}},
                        {"COUPLINGS", {{"COUPLING", {test::couplingBlock("junction")}}}}};
  const std::string err = test::unwrapped(consoleOf([&] {
                                            domain = domainFromModel(runfileModel(content), kinds);
                                            domain->startSimulation();
                                          }).err);
  // Since errors do not end the run in this fixture, the missing region kind and the missing
  // coupling kind are both reported in one start. No sub-domain is made.
  EXPECT_NE(err.find("ERROR -> KORVCHAIN_1D sub-domains are not available in this build: the "
                     "region 'reach' cannot be run."),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("'junction' couplings are not available in this build: COUPLING block "
                     "nr. 1 cannot be run."),
            std::string::npos);
  EXPECT_TRUE(domain->getSubDomains().empty());
}

TEST_F(DomainRun, ARefusedKindEndsTheRunBeforeTheNetworkIsSetUp) {
  // Overrides the fixture's setting so that the first error ends the run.
  getSettings().continueOnError = false;
  DomainKinds kinds = scenario.kinds();
  kinds.regions.erase("KORVCHAIN_1D");
  // A COUPLINGS block, even an empty one, normally leads to a call of this maker. Being called at
  // all fails the test, which proves that the refusal comes earlier.
  kinds.communicator = [](const NetworkSettings&) -> std::unique_ptr<NetworkCommunicator> {
    ADD_FAILURE() << "the network was set up";
    return nullptr;
  };
  const json content = {{"KORVCHAIN_1D", {chainRegion("reach")}}, {"COUPLINGS", json::object()}};
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        domain = domainFromModel(runfileModel(content), kinds);
        domain->startSimulation();
      },
      test::anyWrap("KORVCHAIN_1D sub-domains are not available in this build: the region "
                    "'reach' cannot be run.")));
}

TEST_F(DomainRun, SubDomainsAreMadeByKindInTheirOrder) {
  scenario.couplings = {test::couplingOf("own", {"ext"})};
  start({{"KORVSUB", {soil()}},
         {"KORVCHAIN_1D", {chainRegion("c1"), chainRegion("c2")}},
         {"KORV_EXTERN", {{{"region_name", "ext"}}}},
         {"KORVPLANE_2D", {test::planeRegion("p")}},
         {"COUPLINGS", {{"COUPLING", {test::couplingBlock("external")}}}}});
  std::vector<std::string> names;
  for (const auto& subDomain : domain->getSubDomains())
    names.push_back(subDomain->getSubDomainName());
  // The input names soil first and the external region after the chains, yet the result is
  // external, chains, planes, subsurface. Within a kind the order of the input stays: c1 before
  // c2.
  EXPECT_EQ(names, (std::vector<std::string>{"ext", "c1", "c2", "p", "soil"}));
  EXPECT_EQ(domain->findSubDomain("p"), domain->getSubDomains()[3].get());
  // Sub-domain names are case-sensitive, unlike the names of coupling interfaces.
  EXPECT_EQ(domain->findSubDomain("P"), nullptr);
  // External couplings are kept in a list of their own and do not appear among the others.
  EXPECT_EQ(domain->getExternalCouplings().size(), 1u);
  EXPECT_TRUE(domain->getCouplings().empty());
}

// The plane regions write the run's results file at their first output; a file of an earlier
// run goes when the model has planes and stays otherwise.
TEST_F(DomainRun, AnEarlierResultsFileGoesOnlyWhenPlanesWriteIt) {
  const std::string folder = korv::testing::testFolder();
  for (const bool plane : {false, true}) {
    const std::string path = folder + (plane ? "/plane.h5" : "/chain.h5");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the run starts.
    std::ofstream(path) << "an earlier run";
    getSettings().resultsFile = path;
    start({{plane ? "KORVPLANE_2D" : "KORVCHAIN_1D",
            {plane ? test::planeRegion("r") : chainRegion("r")}}});
    // The sub-domains here are doubles, so a plane writes no new file and the path stays empty
    // after the removal. With a chain the earlier file must still be there.
    EXPECT_EQ(std::filesystem::exists(path), !plane);
  }
}

TEST_F(DomainRun, SeveralChainsNeedCouplings) {
  // The error needs an empty COUPLINGS block and two regions that are chains or planes. Without
  // the block two chains may run side by side, and a subsurface region beside a chain does not
  // count.
  const struct {
    json content;
    bool error;
  } cases[] = {
      {{{"KORVCHAIN_1D", {chainRegion("a"), chainRegion("b")}}, {"COUPLINGS", json::object()}},
       true},
      {{{"KORVCHAIN_1D", {chainRegion("a")}},
        {"KORVPLANE_2D", {test::planeRegion("b")}},
        {"COUPLINGS", json::object()}},
       true},
      {{{"KORVCHAIN_1D", {chainRegion("a"), chainRegion("b")}}}, false},
      {{{"KORVCHAIN_1D", {chainRegion("a")}}, {"KORVSUB", {soil()}}, {"COUPLINGS", json::object()}},
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        start(c.content).err.find("Error: more than one Subdomain requires") != std::string::npos,
        c.error)
        << c.content;
}

TEST_F(DomainRun, LateralCouplingsWarnAboveLevelOneAndDropFailedSetUps) {
  for (const auto& [level, warning] : {std::pair{"4", true}, std::pair{"1", false}}) {
    // A fresh scenario for each pass, because it also collects the events and communicators of a
    // run.
    scenario = Scenario();
    scenario.couplings = {CouplingSpec(), CouplingSpec()};
    // One of the two couplings fails its set-up, so one must remain in the Domain below, at either
    // time level.
    scenario.couplings[1].failedSetUp = true;
    const json content = {
        {"KORVCHAIN_1D", {chainRegion("a")}},
        {"COUPLINGS",
         {{"PARAMETER", {{"max_time_level", level}}},
          {"COUPLING_LATERAL", {test::lateralCouplingBlock(), test::lateralCouplingBlock()}}}}};
    const std::string err = test::unwrapped(start(content).err);
    const std::string attention = "ATTENTION: Using a lateral coupling";
    const std::size_t first = err.find(attention);
    // The warning depends on the level: it appears for 4 and not for 1. The request to check the
    // created connections appears in both passes.
    EXPECT_EQ(first != std::string::npos, warning) << err;
    EXPECT_NE(err.find("Please check the created lateral connections in the file "
                       "'lateral_connections_created.dat'"),
              std::string::npos);
    EXPECT_EQ(domain->getCouplings().size(), 1u);
    EXPECT_EQ(domain->getMaxTimeLevel(), std::stoi(level));
  }
}

TEST_F(DomainRun, CouplingInterfacesMustBeReferenced) {
  // The coupling, where there is one, knows the interface "in" only. So "in" passes and "lost" is
  // reported; a coupling without hydraulic entity is an error of its own; and "sed" is reported
  // even without any coupling.
  const struct {
    std::vector<std::string> hydraulic, sediment;
    bool coupled;
    bool withEntity;
    const char* error;  // empty: none
  } cases[] = {
      {{"in"}, {}, true, true, ""},
      {{"lost"}, {}, true, true, "Unreferenced coupling interface found: 'lost'."},
      {{"in"},
       {},
       true,
       false,
       "Something went wrong during the initialization of the couplings. No hydraulic coupling "
       "found."},
      {{}, {"sed"}, false, true, "Unreferenced coupling interface found: 'sed'."},
  };
  for (const auto& c : cases) {
    scenario = Scenario();
    scenario.subDomains["a"].hydraulicInterfaces = c.hydraulic;
    scenario.subDomains["a"].sedimentInterfaces = c.sediment;
    json content = {{"KORVCHAIN_1D", {chainRegion("a"), chainRegion("b")}}};
    if (c.coupled) {
      scenario.couplings = {test::couplingOf("a", {"b"})};
      scenario.couplings[0].withHydraulicEntity = c.withEntity;
      scenario.couplings[0].interfaces = {"in"};
      content["COUPLINGS"] = {{"COUPLING", {test::couplingBlock("sequential")}}};
    }
    const std::string err = test::unwrapped(start(content).err);
    // A row without an error text demands that nothing at all was reported, not just that one
    // message is absent.
    if (*c.error == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
}

TEST_F(DomainRun, AnInterfaceOfASequentialCouplingBesideAnExternalOneIsReferenced) {
  scenario.subDomains["a"].hydraulicInterfaces = {"in"};
  // The interface "in" belongs to the first coupling, while the second is external and lists none.
  // The check must find it among the sequential couplings and not be misled by the external one.
  scenario.couplings = {test::couplingOf("a", {"b"}), test::couplingOf("a", {"ext"}, true)};
  scenario.couplings[0].interfaces = {"in"};
  const json content = {
      {"KORVCHAIN_1D", {chainRegion("a"), chainRegion("b")}},
      {"KORV_EXTERN", {externRegion("ext")}},
      {"COUPLINGS",
       {{"COUPLING", {test::couplingBlock("sequential"), test::couplingBlock("external")}}}}};
  EXPECT_EQ(start(content).err, "");
}

TEST_F(DomainRun, ShortCircuitsAndImplicitSubDomains) {
  // The coupling from a to b is two-way in each row; backTwoWay sets the one from b to a. With
  // both two-way the loop brings warnings only, a one-way return is an error as well, and an
  // implicit member is an error even when both are two-way.
  const struct {
    bool backTwoWay;
    bool implicit;
    std::vector<std::string> errors;
    int warnings;
  } cases[] = {
      {true, false, {}, 2},
      {false, false, {"Error: a coupled subdomain is simultaneously upstream AND downstream"}, 2},
      {true, true, {"The subdomain 'a' performs an implicit computation."}, 2},
  };
  for (const auto& c : cases) {
    scenario = Scenario();
    scenario.subDomains["a"].implicit = c.implicit;
    scenario.couplings = {test::couplingOf("a", {"b"}, true),
                          test::couplingOf("b", {"a"}, c.backTwoWay)};
    const std::string err = test::unwrapped(
        start({{"KORVCHAIN_1D", {chainRegion("a"), chainRegion("b")}},
               {"COUPLINGS",
                {{"COUPLING",
                  {test::couplingBlock("sequential"), test::couplingBlock("sequential")}}}}})
            .err);
    for (const std::string& error : c.errors) EXPECT_NE(err.find(error), std::string::npos) << err;
    // The check for single messages above is empty for such a row, so it is made sure here that no
    // error of another kind was reported.
    if (c.errors.empty()) {
      EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;
    }
    int warnings = 0;
    // The step after each hit moves the search past it; without it the same warning would be found
    // for ever.
    for (std::size_t at = 0;
         (at = err.find("WARNING -> Attention: a coupled", at)) != std::string::npos; ++at)
      ++warnings;
    EXPECT_EQ(warnings, c.warnings) << err;
    EXPECT_TRUE(has("check off a"));
    // The check is switched off for the first sub-domain of a two-way coupling: for a in each row,
    // for b only when the way back is two-way too.
    EXPECT_EQ(has("check off b"), c.backTwoWay);
  }
}

TEST_F(DomainRun, OneImplicitSubDomainAlone) {
  // Implicit computation is an error within the coupled loop above, but not for a sub-domain that
  // runs alone.
  scenario.subDomains["a"].implicit = true;
  EXPECT_EQ(start({{"KORVCHAIN_1D", {chainRegion("a")}}}).err, "");
}

TEST_F(DomainRun, CouplingInterfacesByNameIgnoringCase) {
  start({{"KORVCHAIN_1D", {chainRegion("a")}}});
  // Without a COUPLINGS block no name is an interface, not even one that the next start makes into
  // one.
  EXPECT_FALSE(domain->isCouplingInterface("inflow"));
  scenario.couplings = {test::couplingOf("a", {"a"})};
  start({{"KORVCHAIN_1D", {chainRegion("a")}},
         {"COUPLINGS",
          {{"COUPLING",
            {{{"type", "sequential"},
              {"HYDRAULICS", {{"upstream_interface", "inflow"}}},
              {"BEDLOAD", {{"downstream_interface2", "Sand"}}},
              {"SUBSURFACE", {{"upstream_interface", "soil"}}}}}}}}});
  // Names from the HYDRAULICS and BEDLOAD blocks count, including keys with a number such as
  // downstream_interface2, and "SAND" finds "Sand". The name in the SUBSURFACE block does not
  // count.
  EXPECT_TRUE(domain->isCouplingInterface("InFlow"));
  EXPECT_TRUE(domain->isCouplingInterface("SAND"));
  EXPECT_FALSE(domain->isCouplingInterface("soil"));
  EXPECT_FALSE(domain->isCouplingInterface("outflow"));
}

// --- network communication ------------------------------------------------------------------

TEST_F(DomainRun, TheCommunicatorOfACouplingsBlock) {
  // The empty COUPLINGS block is enough to set up a communicator, and the values checked below are
  // the defaults it then gets.
  const std::string out = start({{"KORVSUB", {soil()}}, {"COUPLINGS", json::object()}}).out;
  ASSERT_EQ(scenario.communicators.size(), 1u);
  // Refers to an element of the scenario's list, so it must not be used after the scenario is
  // replaced further down.
  const NetworkSettings& settings = scenario.communicators[0];
  EXPECT_TRUE(settings.server);
  EXPECT_EQ(settings.address, "localhost");
  EXPECT_EQ(settings.port, 5000);
  EXPECT_EQ(settings.maxBuffer, 1000);
  EXPECT_EQ(settings.packetSize, 1000);
  EXPECT_FALSE(settings.log);
  EXPECT_NE(out.find("-> network communication done\n"), std::string::npos);
  // Without an external region there is nobody to connect to, so no event is recorded.
  EXPECT_TRUE(scenario.events.empty());
  EXPECT_NE(domain->getNetworkCommunicator(), nullptr);

  scenario = Scenario();
  start({{"KORVSUB", {soil()}}});
  EXPECT_TRUE(scenario.communicators.empty());
  EXPECT_EQ(domain->getNetworkCommunicator(), nullptr);
}

TEST_F(DomainRun, ServerAndClientAddresses) {
  // As a client the run checks the address of the external region: port 999 is refused, 1000
  // passes, and a missing ip is an error. As the server it accepts a region without address, which
  // then shows as an empty ip and port 0.
  const struct {
    json parameters;
    json address;
    const char* error;  // empty: none
    const char* connect;
  } cases[] = {
      {{{"server", "no"}},
       {{"ip", "10.0.0.2"}, {"port", 999}},
       "The port number '999' is not valid for the KORVexterns ubdomain 'ext. Port numbers must "
       "be larger than 1000.",
       "connect ext@10.0.0.2:999"},
      {{{"server", "no"}}, {{"ip", "10.0.0.2"}, {"port", 1000}}, "", "connect ext@10.0.0.2:1000"},
      {{{"server", "no"}},
       {{"port", 6000}},
       "The ip-adress '' is not valid for the KORVextern subdomain 'ext'.",
       "connect ext@:6000"},
      {{{"ip_address", "192.168.1.5"}, {"port", 7000}, {"log_network", "on"}},
       json::object(),
       "",
       "connect ext@:0"},
  };
  for (const auto& c : cases) {
    scenario = Scenario();
    const std::string err =
        test::unwrapped(start({{"KORVSUB", {soil()}},
                               {"KORV_EXTERN", {externRegion("ext", c.address)}},
                               {"COUPLINGS", {{"PARAMETER", c.parameters}}}})
                            .err);
    if (*c.error == '\0') {
      EXPECT_EQ(err, "") << c.address;
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    // The connection is attempted in the rows with an error too, because errors do not end the run
    // in this fixture.
    EXPECT_TRUE(has(c.connect)) << c.connect;
  }
  // The scenario still holds the last row, the only one that runs as the server, so its own
  // address and port are checked here.
  const NetworkSettings& server = scenario.communicators.at(0);
  EXPECT_TRUE(server.server);
  EXPECT_EQ(server.address, "192.168.1.5");
  EXPECT_EQ(server.port, 7000);
  EXPECT_EQ(server.maxBuffer, 2000);
  EXPECT_TRUE(server.log);
}

}  // namespace
}  // namespace Korvella
