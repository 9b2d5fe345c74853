// The files of a river chain in-process: the monitoring statistics on states the test sets,
// and what a run tells when its folder cannot take its files.
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <sstream>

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
  KORVchain_1d& chain() { return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front()); }

  std::string folder;
  std::unique_ptr<Korvella::Domain> domain;
};

TEST_F(ChainOutput, ExtremesKeepTheEarlierOfEqualValuesAndIntegralsAZeroColumnPerClass) {
  RiverSpec river;
  river.cells = 3;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  start(river.region(folder));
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
  const struct {
    double t;
    double q;
  } steps[] = {{1.0, 2.0}, {2.0, 2.0}, {3.0, 1.0}, {4.0, 2.0}, {5.0, 1.0}};
  for (const auto& step : steps) {
    element.consVar_.discharge_ = step.q;
    for (MonitoringPoint* point : {static_cast<MonitoringPoint*>(&max),
                                   static_cast<MonitoringPoint*>(&min),
                                   static_cast<MonitoringPoint*>(&integral)})
      point->update(step.t);
  }
  EXPECT_EQ(*max.getLastRow(), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(*min.getLastRow(), (std::vector<double>{3.0, 1.0}));
  // Q dt with the value at the end of each step, from the start time 0: 2+2+1+2+1.
  EXPECT_EQ(*integral.getLastRow(), (std::vector<double>{5.0, 8.0, 0.0, 0.0}));
  std::ostringstream line;
  integral.writeLastRow(line, false, true);
  EXPECT_EQ(line.str(), "\t8\t0\t0\n");
}

TEST_F(ChainOutput, AFolderThatTakesNoFilesIsAnErrorForResultAndRestartAndAWarningForOthers) {
  getSettings().continueOnError = true;
  std::ofstream(folder + "/file") << "not a folder";
  RiverSpec river;
  river.cells = 3;
  river.runTime = 1.0;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  test::json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "monitor"}, {"cross_sections", {"C1"}}, {"Q", {"time"}}, {"output_time_step", 1.0}},
      {{"type", "delta_v_water"}, {"output_time_step", 1.0}}};
  getSettings().workingDirectory = folder + "/file/";
  const std::string place = folder + "/file/";
  std::string err = Korvella::test::unwrapped(start(region).err);
  err += Korvella::test::unwrapped(Korvella::test::consoleOf([&] { domain->runTimeLoop(); }).err);
  const struct {
    std::string level;
    std::string text;
  } expected[] = {
      {"ERROR", "Output file '" + place + "river_out.dat' could not be created."},
      {"ERROR", "Restart file '" + place + "river_restart_0.dat' could not be opened."},
      {"WARNING", "Output file '" + place + "MPC1QHistory.dat' could not be created"},
      {"WARNING", "Output file '" + place + "river_WaterVolume.dat' could not be created"},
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
