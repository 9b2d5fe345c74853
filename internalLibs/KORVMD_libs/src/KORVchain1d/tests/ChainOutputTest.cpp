// The files of a river chain in-process: the monitoring statistics on states the test sets, the
// discharge integrals of a run, and what a run tells when its folder or a file cannot be written.
#include "BedloadRunSupport.h"
#include "ChainRunSupport.h"
#include "FailureReport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"
#include "KORVcoupling/testing/RecordingCommunicator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <unistd.h>

namespace KorvChain {
namespace {

using Korvella::getSettings;
using test::RiverSpec;

class ChainOutput : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
  }
  Korvella::test::Console start(const test::json& region) {
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
      domain->startSimulation();
    });
  }
  // Three cross sections with water at rest 0.5 m deep.
  void startRestingRiver() {
    RiverSpec river;
    river.cells = 3;
    river.initial = river.restingState(folder, [](double) { return 0.5; });
    start(river.region(folder));
  }
  // The river among the domain's sub-domains (an external one may come first).
  KORVchain_1d& chain() {
    for (const auto& subDomain : domain->getSubDomains())
      if (auto* river = dynamic_cast<KORVchain_1d*>(subDomain.get())) return *river;
    throw std::logic_error("no river");
  }

  std::string folder;
  std::unique_ptr<Korvella::Domain> domain;
};

TEST_F(ChainOutput, ExtremesKeepTheEarlierOfEqualValuesAndIntegralsBookEachStepWithAZeroColumnPerClass) {
  startRestingRiver();
  Grid& grid = chain().getGrid();
  TimeStep& clock = chain().getTimeStepControl();
  MonitoringPointWriter writer(grid, clock, 1.0, 0.001, false);
  Max max('Q', "C1", writer, clock, 0.001);
  Min min('Q', "C1", writer, clock, 0.001);
  Integration integral('Q', "C1", writer, clock, 0.001, 2);
  Element& element = grid.getElement(1);
  for (MonitoringPoint* point : {static_cast<MonitoringPoint*>(&max),
                                 static_cast<MonitoringPoint*>(&min),
                                 static_cast<MonitoringPoint*>(&integral)})
    point->link(element);
  EXPECT_EQ(max.getLastRow(), nullptr);  // nothing before the first update
  // The pass to 4 s takes no hydraulic step: its Q is the last step's, and no water moves.
  const struct {
    double t;
    double q;
    double step;
  } steps[] = {{1.0, 2.0, 1.0}, {2.0, 2.0, 1.0}, {3.0, 1.0, 1.0}, {4.0, 1.0, 0.0}, {4.5, 2.0, 0.5}, {5.0, 1.0, 0.5}};
  for (const auto& step : steps) {
    element.consVar_.discharge_ = step.q;
    for (MonitoringPoint* point : {static_cast<MonitoringPoint*>(&max),
                                   static_cast<MonitoringPoint*>(&min),
                                   static_cast<MonitoringPoint*>(&integral)})
      point->update(step.t, step.step);
  }
  EXPECT_EQ(*max.getLastRow(), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(*min.getLastRow(), (std::vector<double>{3.0, 1.0}));
  // Each step's Q times its length: 2+2+1+0+1+0.5.
  EXPECT_EQ(*integral.getLastRow(), (std::vector<double>{5.0, 6.5, 0.0, 0.0}));
  std::ostringstream line;
  integral.writeLastRow(line, false, true);
  EXPECT_EQ(line.str(), "\t6.5\t0\t0\n");
  // The header names every column the row writes.
  EXPECT_EQ(integral.getColumnNames(2), (std::vector<std::string>{"water_volume_[m3]", "unused_class_1", "unused_class_2"}));
  EXPECT_EQ(max.getColumnNames(2), std::vector<std::string>{"discharge_[m3/s]"});
}

// Sediment quantities on a state the test sets: the cross section lies at a quarter of its
// element from the upstream edge, so edge fluxes count 3/4 upstream and 1/4 downstream; the
// integrals over 0..1..3 s are 3 s times the class rates, the total their sum. A concentration
// integrates the advected c Q plus the diffused flux of each class at the edges.
TEST_F(ChainOutput, SedimentPointsInterpolateTheEdgesAndIntegrateTheClassRates) {
  startRestingRiver();
  Grid& grid = chain().getGrid();
  TimeStep& clock = chain().getTimeStepControl();
  Element& element = grid.getElement(1);
  element.leftHalfLength_ = 0.25;
  element.length_ = 1.0;
  Edge& up = *element.getEdge(0);
  Edge& down = *element.getEdge(1);
  up.sediment_.total_ = up.sediment_.gravityFluxSum_ = 4.0;
  up.sediment_.classFlux_ = up.sediment_.gravityClassFluxSum_ = {1.0, 3.0};
  down.sediment_.total_ = down.sediment_.gravityFluxSum_ = 8.0;
  down.sediment_.classFlux_ = down.sediment_.gravityClassFluxSum_ = {2.0, 6.0};
  element.sediment_.totalCapacity_ = 5.0;
  element.sediment_.capacity_ = {1.25, 3.75};
  element.susp_.totalC_ = 0.004;
  element.susp_.classC_ = {0.001, 0.003};
  up.tmpVar_.massFlux_ = 2.0;
  up.advecDiff_.advectiveValues_ = {0.001, 0.003};
  up.advecDiff_.diffusiveValues_ = {0.1, 0.2};
  down.tmpVar_.massFlux_ = 4.0;
  down.advecDiff_.advectiveValues_ = {0.002, 0.002};
  down.advecDiff_.diffusiveValues_ = {0.0, 0.0};
  const struct {
    char kind;
    std::vector<double> history;
    std::vector<double> sums;
  } cases[] = {
      {'S', {5.0, 1.25, 3.75}, {15.0, 3.75, 11.25}},
      {'G', {5.0, 1.25, 3.75}, {15.0, 3.75, 11.25}},
      {'K', {5.0, 1.25, 3.75}, {15.0, 3.75, 11.25}},
      // 3/4 (0.001 * 2 + 0.1) + 1/4 (0.002 * 4), 3/4 (0.003 * 2 + 0.2) + 1/4 (0.002 * 4)
      {'C', {0.004, 0.001, 0.003}, {3.0 * 0.235, 3.0 * 0.0785, 3.0 * 0.1565}},
  };
  for (const auto& c : cases) {
    MonitoringPointWriter writer(grid, clock, -1.0, 0.001, false);
    TimeHistory history(c.kind, "C1", writer, clock, 0.001);
    Integration integral(c.kind, "C1", writer, clock, 0.001, 2);
    history.link(element);
    integral.link(element);
    for (const auto& [t, step] : {std::pair{1.0, 1.0}, std::pair{3.0, 2.0}}) {
      history.update(t, step);
      integral.update(t, step);
    }
    const std::vector<double>& row = *history.getLastRow();
    ASSERT_EQ(row.size(), 4u) << c.kind;
    EXPECT_EQ(row[0], 3.0);
    const std::vector<double>& sums = *integral.getLastRow();
    ASSERT_EQ(sums.size(), 4u) << c.kind;
    // A name for every column after the time: the total, then each class.
    for (const MonitoringPoint* point : {static_cast<const MonitoringPoint*>(&history),
                                         static_cast<const MonitoringPoint*>(&integral)}) {
      const std::vector<std::string> names = point->getColumnNames(2);
      ASSERT_EQ(names.size(), 3u) << c.kind;
      EXPECT_EQ(names[2], names[0].substr(0, names[0].find("_[")) + "_class_2" +
                              names[0].substr(names[0].find("_[")))
          << c.kind;
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(row[i + 1], c.history[i], 1e-12 * c.history[0]) << c.kind << i;
      EXPECT_NEAR(sums[i + 1], c.sums[i], 1e-12 * c.sums[0]) << c.kind << i;
    }
  }
}

// The discharge integrals at the first and the last cross section are the water the boundary
// edges let in and out, each step's mass flux times the step's length (also on the passes between
// two hydraulic steps, on which the water moves too), so that with the water the chain holds they
// close its balance: a flood from 5 to 15 m3/s and back through a channel with bed load, its
// monitors every 8 s (whose times cut the steps short), at hydro_step 1 and 5 (the integrals the
// sums of the boundary edges' fluxes by their steps, the inflow the hydrograph's volume).
TEST_F(ChainOutput, DischargeIntegralsAtTheEndsAreTheWaterTheBoundariesLetInAndOut) {
  for (const int hydroStep : {1, 5}) {
    SCOPED_TRACE("hydro_step " + std::to_string(hydroStep));
    test::UniformChannel channel;
    channel.cells = 20;
    RiverSpec river = channel.river(folder);
    std::ofstream(folder + "/inflow.txt") << "0 5\n100 15\n300 5\n100000 5\n";
    river.runTime = 400.0;
    river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = hydroStep;
    test::json region = river.region(folder);
    region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "monitor"},
                                           {"cross_sections", {"C0", "C19"}},
                                           {"Q", {"sum"}},
                                           {"output_time_step", 8.0}}};
    start(region);
    Grid& grid = chain().getGrid();
    const double held = test::volumeOf(grid);
    double in = 0.0, out = 0.0;  // of the boundary edges, by their steps
    while (chain().getCurrentRunTime() < chain().getEndTime()) {
      const double step = chain().getTimeStep();
      Korvella::test::consoleOf([&] { chain().runSteps(1); });
      in += step * grid.getFirstEdge().tmpVar_.massFlux_;
      out += step * grid.getLastEdge().tmpVar_.massFlux_;
    }
    // The volumes at the end: the last row of each point's file, whose header names each of its
    // columns (the water volume and the channel's grain class).
    const auto integral = [&](const std::string& section) {
      std::istringstream file(korv::testing::readTextFile(folder + "/MP" + section + "QInteg.dat"));
      std::string line, last, names;
      while (std::getline(file, line))
        if (line.rfind("# time", 0) == 0) names = line;
        else if (!line.empty()) last = line;
      const auto words = [](const std::string& text) {
        std::istringstream in(text);
        return std::distance(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
      };
      EXPECT_EQ(words(names) - 1, words(last)) << names << "\n" << last;
      std::istringstream row(last);
      double time = 0.0, volume = 0.0;
      row >> time >> volume;
      EXPECT_EQ(time, 400.0) << section;
      return volume;
    };
    const double entered = integral("C0"), left = integral("C19");
    ASSERT_GT(entered, 0.0);
    EXPECT_NEAR(test::volumeOf(grid) - held, entered - left, 1e-9 * entered) << "the water balance";
    EXPECT_NEAR(entered, 3500.0, 1e-3 * 3500.0) << "the hydrograph's";
    EXPECT_NEAR(entered, in, 1e-9 * in);
    EXPECT_NEAR(left, out, 1e-9 * in);
  }
}

// A network point sends its first value before a step once its writer's output time is
// reached, once per step however often the domain asks, and records nothing.
TEST_F(ChainOutput, ANetworkPointSendsOncePerStepFromItsOutputTimeOn) {
  startRestingRiver();
  Grid& grid = chain().getGrid();
  TimeStep& clock = chain().getTimeStepControl();
  MonitoringPointWriter writer(grid, clock, 2.0, 0.001, false);
  TimeHistory point('A', "C1", writer, clock, 0.001);
  point.link(grid.getElement(1));
  Korvella::testing::RecordingCommunicator network;
  point.sendTo(network, "ext");
  const std::string sent = "7 byteorder=little_endian encoding=ascii location=C1 size=1 ";
  point.sendNetworkValue(0.5, 0.5);
  point.sendNetworkValue(0.5, 0.5);  // a further sub-step before the chain's next step
  const std::string first = sent + "time=0.50000 timestep=0.50000 type=A | 0.5";
  EXPECT_EQ(network.sent, std::vector<std::string>{first});
  writer.writeIfDue();  // due at 0, next at 2
  point.sendNetworkValue(1.0, 0.5);
  grid.getElement(1).consVar_.area_ = 1.0 / 3.0;
  point.sendNetworkValue(2.0, 0.25);
  point.sendNetworkValue(2.1, 0.25);  // within the step of 2.0
  point.sendNetworkValue(2.25, 0.25);
  const std::string later = " timestep=0.25000 type=A | 0.333333333333";
  EXPECT_EQ(network.sent, (std::vector<std::string>{first, sent + "time=2.00000" + later,
                                                    sent + "time=2.25000" + later}));
  point.record(2.25);
  EXPECT_EQ(point.getLastRow(), nullptr);
}

// Through the set-up: a "time" monitor with KORVextern sends through the Domain's
// communicator; other statistics and names that are no sub-domain are refused.
TEST_F(ChainOutput, NetworkMonitorsSendThroughTheDomainsCommunicator) {
  getSettings().continueOnError = true;
  RiverSpec river;
  river.cells = 3;
  river.friction = 30.0;  // a river's, of which no warning is given
  river.initial = river.restingState(folder, [](double) { return 0.5; }, 0.25);
  const test::json monitor = {{"type", "monitor"}, {"cross_sections", {"C1"}},
                              {"Q", {"time"}}, {"KORVextern", "ext"},
                              {"output_time_step", 1.0}};
  const auto startWith = [&](const test::json& special, Korvella::test::Scenario& scenario) {
    test::json region = river.region(folder);
    region["OUTPUT"]["SPECIAL_OUTPUT"] = {special};
    Korvella::DomainKinds kinds = test::chainKinds();
    Korvella::DomainKinds doubles = scenario.kinds();
    kinds.regions["KORV_EXTERN"] = doubles.regions["KORV_EXTERN"];
    kinds.communicator = doubles.communicator;
    const test::json model = {
        {"KORVCHAIN_1D", {region}},
        {"KORV_EXTERN",
         {{{"region_name", "ext"},
           {"BOUNDARY", test::json::array({{{"type", "discharge"}, {"name", "q"}}})}}}},
        {"COUPLINGS", test::json::object()}};
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(Korvella::test::runfileModel(model), kinds, 1);
      domain->startSimulation();
    });
  };
  Korvella::test::Scenario scenario;
  const Korvella::test::Console console = startWith(monitor, scenario);
  // Nothing but the one warning of a geometry without interpolation fixpoints.
  ASSERT_EQ(Korvella::test::unwrapped(console.err).find("ERROR"), std::string::npos) << console.err;
  ASSERT_EQ(console.err.find("WARNING", console.err.find("WARNING") + 1), std::string::npos) << console.err;
  chain().sendNetworkOutputs(0.5, 0.5);
  EXPECT_EQ(scenario.events.back(), "send 0 byteorder=little_endian encoding=ascii location=C1 "
                                    "size=1 time=0.50000 timestep=0.50000 type=Q | 0.25");

  test::json maximum = monitor;
  maximum["Q"] = {"max"};
  test::json nowhere = monitor;
  nowhere["KORVextern"] = "nowhere";
  const struct {
    test::json special;
    std::string error;
  } refused[] = {
      {maximum, "The SPECIAL_OUTPUT nr. 1 ('monitor') of the region 'river': 'max' of 'Q' "
                "cannot be sent to 'ext'; only 'time' values are sent."},
      {nowhere, "Error: no subdomain was found with name 'nowhere'"},
  };
  for (const auto& c : refused) {
    Korvella::test::Scenario other;
    EXPECT_NE(Korvella::test::unwrapped(startWith(c.special, other).err).find(c.error),
              std::string::npos)
        << c.error;
  }
}

// A folder that takes no files ends the run at its start, naming it and the reason, before the
// run has opened any of its files.
TEST_F(ChainOutput, AFolderThatTakesNoFilesEndsTheRunAtItsStart) {
  std::ofstream(folder + "/file") << "not a folder";
  RiverSpec river;
  river.cells = 3;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  const test::json region = river.region(folder);
  getSettings().workingDirectory = folder + "/file/";
  const std::string report = korv::testing::failureOf([&] {
                               domain = Korvella::test::domainFromModel(
                                   Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
                               domain->startSimulation();
                             }).report;
  EXPECT_NE(report.find("The folder '" + folder + "/file' that the run writes its outputs into does not take files "
                        "(making the file '" + folder + "/file/.korvella-probe." + std::to_string(::getpid()) +
                        ".tmp' there failed: Not a directory): the run ends before it has changed any of them."),
            std::string::npos)
      << report;
}

// A file the run cannot make (here: a folder stands where it is written first) is an error for
// the result and restart files and a warning for the others, naming it and the reason.
TEST_F(ChainOutput, AFileThatCannotBeMadeIsAnErrorForResultAndRestartAndAWarningForOthers) {
  getSettings().continueOnError = true;
  RiverSpec river;
  river.cells = 3;
  river.runTime = 1.0;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  test::json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "monitor"}, {"cross_sections", {"C1"}}, {"Q", {"time"}}, {"output_time_step", 1.0}},
      {{"type", "delta_v_water"}, {"output_time_step", 1.0}}};
  const std::string place = folder + "/";
  for (const char* name : {"river_out.dat", "river_restart_0.dat", "MPC1QHistory.dat", "river_WaterVolume.dat"})
    std::filesystem::create_directories(place + name + "." + std::to_string(::getpid()) + ".tmp/blocked");
  std::string err = Korvella::test::unwrapped(start(region).err);
  err += Korvella::test::unwrapped(Korvella::test::consoleOf([&] { domain->runTimeLoop(); }).err);
  const struct {
    std::string level;
    std::string text;
  } expected[] = {
      {"ERROR", "Output file '" + place + "river_out.dat' could not be created (Is a directory)."},
      // (the restart of the start, written on a worker, reported at the next restart)
      {"ERROR", "Restart file '" + place + "river_restart_0.dat' could not be opened."},
      {"WARNING", "Output file '" + place + "MPC1QHistory.dat' could not be created (Is a directory)"},
      {"WARNING", "Output file '" + place + "river_WaterVolume.dat' could not be created (Is a directory)"},
  };
  for (const auto& e : expected) {
    const auto at = err.find(e.text);
    ASSERT_NE(at, std::string::npos) << e.text << "\n" << err;
    const auto arrow = err.rfind(" -> ", at);
    ASSERT_GE(arrow, e.level.size());
    EXPECT_EQ(err.substr(arrow - e.level.size(), e.level.size()), e.level) << e.text;
  }
}

}  // namespace
}  // namespace KorvChain
