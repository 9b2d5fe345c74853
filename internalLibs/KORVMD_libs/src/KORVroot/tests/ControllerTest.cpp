// Controllers by hand values: the PID strategy, the limits, the output file, the targets, the
// monitors and the controlled series; and a closed loop that holds a reservoir level with a
// weir crest (exact equilibrium of the weir law).
#include "ControllerTestSupport.h"
#include "FailureReport.h"
#include "KORVroot/Controller.h"
#include "KORVroot/ControllerMonitors.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include "KORVrun/Domain.h"

#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace Korvella;
using Korvella::test::anyWrap;
using Korvella::test::ChainElementDouble;
using Korvella::test::ChainModelDouble;

// A 1D region "river" with the cross sections cs1 and cs2 and the boundaries weir and gate.
const char* const river = R"(
KORVCHAIN_1D {
  region_name = river
  GEOMETRY {
    cross_section_order = ( cs1 cs2 )
  }
  HYDRAULICS {
    BOUNDARY {
      name = weir
    }
    BOUNDARY {
      name = gate
    }
  }
}
)";

// Monitored variables: wl the level at cs1, q the discharge at cs2, both aiming at 0.
std::string monitored(const std::string& name, const std::string& extra = "") {
  const bool level = name == "wl";
  return "MONITORED_VARIABLE {\n name = " + name + "\n type = " + (level ? "wse" : "Q") +
         "\n position = river." + (level ? "cs1" : "cs2") + "\n" + extra + "}\n";
}

std::string manipulated(const std::string& name, const std::string& extra = "") {
  return "MANIPULATED_VARIABLE {\n name = " + name + "\n position = river." + name +
         "\n start_value = 501.5\n" + extra + "}\n";
}

class Controllers : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
    chain.elements["cs1"];
    chain.elements["cs2"];
  }

  // The controller of a CONTROLLER block (name c, type PID unless the body says otherwise),
  // validated, with its monitors attached to the river.
  Controller& make(const std::string& body, const std::string& type = "PID",
                   const ControlStrategyFactory& factory = unsupportedStrategyFactory) {
    controller.reset();
    root = std::make_unique<KORVparse::KorvellaInputRoot>();
    std::istringstream text("DOMAIN {\n" + std::string(river) +
                            "CONTROLLER {\n name = c\n type = " + type + "\n" + body + "}\n}\n");
    KORVparse::InputParser(root.get()).parse(text, true, "controller.krc");
    root->addDefaultTags();
    KORVparse::IRcontroller& block = *root->dom_ptr->ctrl_ptrV.at(0);
    EXPECT_EQ(block.validate(), 0) << block.getErrors().front();
    controller = Controller::create(block, factory);
    controller->attachMonitors1D(chain);
    return *controller;
  }

  // The controlled value of manipulated variable 0 asked at t with step dt.
  double valueAt(double t, double dt = 1.0) {
    return controller->getManipulatedSerie(0).getValue(t, dt);
  }

  ChainElementDouble& cs1() { return chain.elements["cs1"]; }
  ChainElementDouble& cs2() { return chain.elements["cs2"]; }

  std::string folder;
  ChainModelDouble chain{"river"};
  std::unique_ptr<KORVparse::KorvellaInputRoot> root;
  std::unique_ptr<Controller> controller;
};

// Velocity form: each call adds P (e - e_prev) + I e dt + D (r - r_prev) to the value after the
// last call; the first call has no earlier deviation (rate 0).
TEST_F(Controllers, PidByHand) {
  const struct {
    const char* what;
    std::string body;
    std::vector<std::pair<double, double>> deviations;  // (wl, q) at t = 1, 2, ...
    std::vector<double> values;
  } cases[] = {
      {"first call: the integral part only; second: 0.15 - 0.005 + 0.5",
       monitored("wl", "coefficients = weir:( -1.5 -0.05 -5.0 )\n") + manipulated("weir"),
       {{0.2, 0}, {0.1, 0}},
       {501.49, 501.49 + 0.645}},
      {"two monitored variables add their increments",
       monitored("wl", "coefficients = weir:( 0 -0.05 0 )\n") +
           monitored("q", "coefficients = weir:( 0 0.1 0 )\n") + manipulated("weir"),
       {{0.2, 1.0}},
       {501.5 - 0.01 + 0.1}},
      {"a pair without coefficients is idle",
       monitored("wl") + monitored("q", "coefficients = gate:( 1 1 1 )\n") +
           manipulated("weir") + manipulated("gate"),
       {{5.0, 0.0}, {7.0, 0.0}},
       {501.5, 501.5}},
  };
  for (const auto& c : cases) {
    make(c.body);
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      cs1().level = c.deviations[k].first;
      cs2().discharge = c.deviations[k].second;
      EXPECT_NEAR(valueAt(k + 1.0), c.values[k], 1e-12) << c.what << ", call " << k + 1;
    }
  }
}

TEST_F(Controllers, InputFaultsEndTheRun) {
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {monitored("wl", "coefficients = weir:( -1.5 -0.05 )\n") + manipulated("weir"),
       "PID Controller expects 3 coefficients, received 2 for manipulated var 0, monitored var 0"},
      {manipulated("weir"),
       "Controller 'c': a PID controller needs at least one MONITORED_VARIABLE block."},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(korv::testing::failsWith([&] { make(c.body); }, anyWrap(c.message))) << c.body;
  }
  EXPECT_TRUE(korv::testing::failsWith([&] { make(monitored("wl") + manipulated("weir"), "HID"); },
                                       "The HID controller is not suppported."));
}

// Sets every manipulated variable to 42.
class FixedStrategy : public ControlStrategy {
public:
  using ControlStrategy::ControlStrategy;
  void compute(const double&, const double&, std::vector<double>& values) override {
    for (double& value : values) value = 42.0;
  }
  void setCoefficients(unsigned, unsigned, const std::vector<double>&) override {}
};

TEST_F(Controllers, OtherTypesTakeTheirStrategyFromTheFactory) {
  make(monitored("wl") + manipulated("weir"), "HID",
       [](Controller& owner) { return std::make_unique<FixedStrategy>(owner); });
  EXPECT_EQ(valueAt(1.0), 42.0);
}

// What a steering window shows: names, and the slider's bounds from the range or, without
// one, 20 % around the start value.
TEST_F(Controllers, NamesAndBoundsOfTheVariablesForAWindow) {
  const struct {
    const char* tags;
    double minimum;
    double maximum;
  } cases[] = {
      {"start_value = 501.5\n range = ( 500 505 )\n", 500.0, 505.0},
      {"start_value = 501.5\n", 0.8 * 501.5, 1.2 * 501.5},
      {"start_value = -10\n", -12.0, -8.0},
      {"start_value = 0\n", 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const Controller& made =
        make(monitored("wl") + monitored("q") +
             "MANIPULATED_VARIABLE {\n name = weir\n position = river.weir\n" + c.tags + "}\n");
    EXPECT_DOUBLE_EQ(made.getManipulatedMinimum(0), c.minimum) << c.tags;
    EXPECT_DOUBLE_EQ(made.getManipulatedMaximum(0), c.maximum) << c.tags;
  }
  const Controller& made = *controller;
  EXPECT_EQ(made.getManipulatedName(0), "weir");
  EXPECT_EQ(made.getMonitoredName(1), "q");
  EXPECT_TRUE(made.hasMonitoredTarget(0));
  EXPECT_TRUE(korv::testing::failsWith([&] { made.getManipulatedName(1); },
                                       "idx < getNumManipulated\\(\\)"));
  EXPECT_TRUE(korv::testing::failsWith([&] { made.hasMonitoredTarget(2); },
                                       "idx < getNumMonitored\\(\\)"));
}

// range (500 505), rate 0.001 /s, dt 2: the strategy's 504 from 501.5 stays in the range and
// is cut to 501.502 by the rate.
TEST_F(Controllers, LimitsApplyRangeThenRateThenTimeWindow) {
  make(monitored("wl", "coefficients = weir:( 0 1.25 0 )\n") +
       manipulated("weir", "range = ( 500 505 )\n max_change_rate = 0.001\n"));
  cs1().level = 1.0;  // +1.25 * 1 * 2 = 2.5 per call of 2 s
  EXPECT_DOUBLE_EQ(valueAt(2.0, 2.0), 501.502);

  make(monitored("wl", "coefficients = weir:( 0 1 0 )\n") +
       manipulated("weir", "range = ( 500 505 )\n"));
  cs1().level = 10.0;  // +10 per second
  EXPECT_DOUBLE_EQ(valueAt(1.0), 505.0);
  cs1().level = -20.0;
  EXPECT_DOUBLE_EQ(valueAt(2.0), 500.0);

  make(monitored("wl", "coefficients = weir:( 0 1 0 )\n") +
       manipulated("weir", "time_range = ( 100 200 )\n steady_value = 3\n"));
  cs1().level = 1.0;
  const std::pair<double, double> steps[] = {{50, 3}, {100, 4}, {200, 5}, {250, 3}};
  for (const auto& [time, value] : steps) EXPECT_DOUBLE_EQ(valueAt(time), value) << time;
}

TEST_F(Controllers, TheOutputFileRecordsAtItsInterval) {
  make("output = yes\n output_time_step = 60\n" + monitored("wl", "root_value = 500\n") +
       manipulated("weir"));
  cs1().level = 500.25;
  for (int step = 0; step <= 13; ++step) valueAt(10.0 * step, 10.0);
  valueAt(280.0, 150.0);  // the next output time lags behind: every step writes
  valueAt(430.0, 150.0);
  controller->finish(500.0);  // the run's end, not due: a row all the same, once
  controller->finish(500.0);
  controller.reset();
  const std::string content = korv::testing::readTextFile(folder + "/controller_c.txt");
  const auto row = [](const char* time) {
    return std::string(18 - std::string(time).size(), ' ') + time +
           " \t              0.25 \t             501.5\n";
  };
  EXPECT_EQ(content, "# time            \t        deviation_wl \t              weir \t\n" +
                         row("0") + row("60") + row("120") + row("280") + row("430") + row("500") +
                         "# CLOSING\n");
}

// A run that ended before its first step, or whose last step was at its end, has no row to add.
TEST_F(Controllers, TheEndRowComesOnlyAfterTheLastStep) {
  const std::string header = "# time            \t        deviation_wl \t              weir \t\n";
  const auto content = [&] {
    controller.reset();
    return korv::testing::readTextFile(folder + "/controller_c.txt");
  };
  make("output = yes\n" + monitored("wl") + manipulated("weir"));
  controller->finish(100.0);
  EXPECT_EQ(content(), header + "# CLOSING\n");
  make("output = yes\n" + monitored("wl") + manipulated("weir"));
  valueAt(100.0);
  controller->finish(100.0);
  EXPECT_EQ(content(), header + "               100 \t                 0 \t             501.5\n# CLOSING\n");
}

// Rows are flushed as they are written: a run that an error ends keeps its record.
TEST_F(Controllers, TheOutputFileKeepsItsRowsWhenAnErrorEndsTheRun) {
  make("output = yes\n output_time_step = 60\n" + monitored("wl") + manipulated("weir"));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        valueAt(0.0);
        getMessageReporter().report(1, "stopped");
      },
      "stopped"));
  const std::string content = korv::testing::readTextFile(folder + "/controller_c.txt");
  EXPECT_EQ(content, "# time            \t        deviation_wl \t              weir \t\n"
                     "                 0 \t                 0 \t             501.5\n");
}

TEST_F(Controllers, TargetsOverDischargeAndTime) {
  const SerieTable table{{0, 10, 20}, {0, 1, 3}, {100, 2, 5}};
  const ControllerTarget target(0, 1, table);
  const double cases[][3] = {// time, discharge, target
                             {0, 5, 1},   {0, 15, 2},  {0, 25, 3},   {0, 10, 1},
                             {50, 5, 1.5}, {50, 15, 2.75}, {100, 25, 5}, {500, 20, 5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(target.getTargetValue(c[0], c[1]), c[2]);
  const ControllerTarget overTime(0, -1, {{0, 1}, {100, 3}});
  EXPECT_DOUBLE_EQ(overTime.getTargetValue(50, 99), 2.0);
  const ControllerTarget oneDischarge(0, 1, {{10, 1}, {20, 3}});  // a discharge series
  EXPECT_DOUBLE_EQ(oneDischarge.getTargetValue(1e6, 15), 2.0);
}

TEST_F(Controllers, TablesOutOfOrderEndTheRun) {
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        ControllerTarget(0, 1, {{0, 20, 10}, {0, 1, 3}, {100, 1, 3}});
      },
      anyWrap("flows in table are not given in ascending order! flow in col 3 is 10 "
              "while previous flow was 20")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        ControllerTarget(0, 1, {{0, 10, 20}, {0, 1, 3}, {100, 1, 3}, {50, 1, 3}});
      },
      anyWrap("time points are not in ascending order for time point 3 .50 while last "
              "was 100.")));
  getSettings().continueOnError = true;
  const auto console = Korvella::test::consoleOf([] {
    const ControllerTarget equalTimes(0, 1, {{0, 10, 20}, {0, 1, 3}, {0, 2, 4}, {5, 1, 3}});
  });
  EXPECT_EQ(console.err, "");
}

// The discharge that selects a target is the reference monitor's value of the last step: at
// the first step its root_value.
TEST_F(Controllers, ADischargeTargetFollowsTheReferenceMonitor) {
  std::ofstream(folder + "/levels.txt") << "10 500\n20 502\n";
  make(monitored("wl", "root_value_type = discharge_series\n root_value_series_file = levels.txt\n"
                       " root_value_qseries_varname = q\n") +
       monitored("q", "root_value = 15\n") + manipulated("weir"));
  cs2().discharge = 20.0;
  valueAt(1.0);
  EXPECT_DOUBLE_EQ(controller->getMonitor(0).getTarget(), 501.0);  // Q = root_value 15
  valueAt(2.0);
  EXPECT_DOUBLE_EQ(controller->getMonitor(0).getTarget(), 502.0);  // Q = 20 measured
}

TEST_F(Controllers, TheControlledSeriesStepsTheControllerOncePerTime) {
  make(monitored("wl", "coefficients = weir:( 0 1 0 )\n coefficients = gate:( 0 2 0 )\n") +
       manipulated("weir") + manipulated("gate"));
  BoundaryControlledSerie& weir = controller->getManipulatedSerie(0);
  BoundaryControlledSerie& gate = controller->getManipulatedSerie(1);
  EXPECT_EQ(weir.getNewValue(0), 0.0);
  EXPECT_EQ(weir.getNewValue(1), 501.5);
  cs1().level = 1.0;
  EXPECT_DOUBLE_EQ(weir.getValue(10.0, 1.0), 502.5);
  EXPECT_DOUBLE_EQ(weir.getValue(10.0 + 9e-6, 1.0), 502.5);  // the same time: no new step
  EXPECT_DOUBLE_EQ(gate.getValue(10.0, 1.0), 503.5);         // stepped with the weir
  EXPECT_DOUBLE_EQ(weir.getValue(10.0 + 2e-5, 1.0), 503.5);  // a new step
  EXPECT_DOUBLE_EQ(weir.getNewValue(), 503.5);
  EXPECT_EQ(weir.getNewValue(0), 10.0 + 2e-5);
  EXPECT_TRUE(korv::testing::failsWith([&] { weir.getSize(); }, "getSize is not available"));
  getSettings().continueOnError = true;
  const auto console = Korvella::test::consoleOf([&] { EXPECT_EQ(gate.getMaxTime(), 0.0); });
  EXPECT_EQ(console.err, "\nERROR -> " +
                             MessageReporter::wrapText(
                                 "Error in BoundarySeries (internal error).\ngetMaxTime is not "
                                 "available\nThe call to the respective function is senseless "
                                 "within the controlled series class.") +
                             "\n");
}

// A controller made anew takes up the state another one kept and steps on as that one: a PID
// with all three parts and a change-rate limit, a monitor with a delay and one with an
// averaging window (their rings already reused), an output file: the same values and, after
// the state's time, the same rows, bit for bit; continued in the file of the first (which
// holds later rows), the file of the first, its rows up to the state's time kept. A state of
// another controller does not fit; a controller that writes no row leaves the file alone.
TEST_F(Controllers, AControllerTakesUpTheStateOfAnother) {
  const std::string body =
      "output = yes\n output_time_step = 25\n" +
      monitored("wl", "coefficients = weir:( -1.5 -0.05 -5.0 )\n delay = 15\n") +
      monitored("q", "coefficients = weir:( 0.5 0.01 0.2 )\n time_average_sec = 35\n") +
      manipulated("weir", "max_change_rate = 0.02\n");
  const auto steps = [&](int from, int to) {
    std::vector<double> values;
    for (int k = from; k < to; ++k) {
      const double t = 10.0 * k;
      cs1().level = 0.3 * std::sin(t / 40.0);
      cs2().discharge = 2.0 + std::cos(t / 25.0);
      values.push_back(valueAt(t, 10.0));
    }
    return values;
  };
  const auto rowsAfter = [&](double time) {
    std::ifstream file(folder + "/controller_c.txt");
    std::string rows;
    for (std::string line; std::getline(file, line);)
      if (line.rfind('#', 0) != 0 && std::stod(line) > time) rows += line + "\n";
    return rows;
  };
  make(body);
  steps(1, 13);
  const std::vector<std::vector<double>> kept = controller->keptState();
  const std::vector<double> uninterrupted = steps(13, 30);
  controller.reset();
  const std::string uninterruptedRows = rowsAfter(120.0);
  const std::string uninterruptedFile = korv::testing::readTextFile(folder + "/controller_c.txt");

  make(body);
  ASSERT_TRUE(controller->takeUpState(kept));
  controller->continueOutput(120.0);
  EXPECT_EQ(steps(13, 30), uninterrupted);
  controller.reset();
  EXPECT_EQ(rowsAfter(120.0), uninterruptedRows);
  EXPECT_NE(uninterruptedRows, "");
  EXPECT_EQ(korv::testing::readTextFile(folder + "/controller_c.txt"), uninterruptedFile);

  make(body);
  controller.reset();
  EXPECT_EQ(korv::testing::readTextFile(folder + "/controller_c.txt"), uninterruptedFile) << "no row written";

  make(monitored("wl") + manipulated("weir"));
  EXPECT_FALSE(controller->takeUpState(kept));
}

TEST_F(Controllers, AMonitorInNoSubDomainLeavesTheControllerNeverReady) {
  chain = ChainModelDouble("elsewhere");
  make(monitored("wl") + manipulated("weir"));
  EXPECT_FALSE(controller->isReady());
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { valueAt(1.0); },
      anyWrap("Controller::update called, but controller is not ready. No 1D or 2D "
              "sub-domain named 'river' measures the monitored variable 'wl' of "
              "controller 'c'.")));
}

TEST_F(Controllers, MonitorsOfThePlane) {
  test::PlaneModelDouble plane("river");
  test::PlaneElementDouble& element = plane.elements[3003];
  element.level = 7.0;
  element.specificDischarge = {1.0, 0.0};  // flowing in +x
  test::PlaneEdgeStringDouble& line = plane.strings["line"];
  // Edges along +y see the flow cross from left to right (+), along -y from right to left (-).
  line.edges.emplace_back(element, Vector2{0, 0}, Vector2{0, 1}, 5.0);
  line.edges.emplace_back(element, Vector2{0, 2}, Vector2{0, 1}, 2.0);
  KorvPlane::ControllerValueMonitorQ discharge(&line, 0.0, 0.0, 0.0);
  discharge.update(1.0, 1.0);
  EXPECT_DOUBLE_EQ(discharge.getMeasuredValue(), 3.0);
  KorvPlane::ControllerValueMonitorZ level(element, 6.0, 0.0, 0.0);
  level.update(1.0, 1.0);
  EXPECT_DOUBLE_EQ(level.getDeviation(), 1.0);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { KorvPlane::ControllerValueMonitorQ(nullptr, 0, 0, 0); }, "edgeString != nullptr"));
}

// A reservoir A dh/dt = Qin - 0.4 B sqrt(2g) (h - crest)^1.5 held at h* = 502 m by a PI
// controller of the weir crest: the level within 1 cm of h*, the crest within 1 cm of the
// equilibrium h* - (Qin / (0.4 B sqrt(2g)))^(2/3), and never outside the range or the rate.
TEST_F(Controllers, APiControllerHoldsAReservoirLevel) {
  const double area = 2000.0, width = 10.0, inflow = 20.0, target = 502.0, dt = 5.0;
  const double rate = 0.001;
  make(monitored("wl", "root_value = 502\n coefficients = weir:( -1 -0.01 0 )\n") +
       manipulated("weir", "range = ( 500 505 )\n max_change_rate = 0.001\n"));
  const double law = 0.4 * width * std::sqrt(2.0 * 9.81);
  double level = 502.2;
  double crest = 501.5;
  for (double t = 0.0; t <= 20000.0; t += dt) {
    cs1().level = level;
    const double next = valueAt(t, dt);
    ASSERT_GE(next, 500.0);
    ASSERT_LE(next, 505.0);
    ASSERT_LE(std::fabs(next - crest), rate * dt + 1e-9) << t;
    crest = next;
    level += dt * (inflow - law * std::pow(std::max(level - crest, 0.0), 1.5)) / area;
  }
  EXPECT_NEAR(level, target, 0.01);
  EXPECT_NEAR(crest, target - std::pow(inflow / law, 2.0 / 3.0), 0.01);
}

}  // namespace
