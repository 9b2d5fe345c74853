// Value monitors of the controllers by hand values: the current value, a delayed one, the mean
// over a window (exact for a linear signal), the ring of the history, and skipped updates.
#include "FailureReport.h"
#include "KORVcore/ControllerValueMonitor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Korvella::ControllerValueMonitor;

// Measures signal(t).
class SignalMonitor : public ControllerValueMonitor {
public:
  SignalMonitor(double target, double delay, double average, std::function<double(double)> signal)
      : ControllerValueMonitor(target, delay, average), signal_(std::move(signal)) {}
  double getCurrentValue(const double& time, const double&) override { return signal_(time); }

private:
  std::function<double(double)> signal_;
};

// Updates at 0, step, 2 step, ... up to `until`; the measured value after the last update.
double measuredAt(SignalMonitor& monitor, double step, double until) {
  for (double t = 0.0; t <= until + 1e-9; t += step) monitor.update(t, step);
  return monitor.getMeasuredValue();
}

TEST(ControllerValueMonitor, MeasuredValuesByHand) {
  const auto index = [](double t) { return t / 10.0 + 1.0; };  // 1, 2, 3 at 0, 10, 20
  const auto linear = [](double t) { return t; };
  const struct {
    const char* what;
    double delay, average, step, until;
    std::function<double(double)> signal;
    double measured;
  } cases[] = {
      {"current value", 0, 0, 10, 20, index, 3.0},
      {"delay before the history: the oldest value", 55, 0, 10, 30, linear, 0.0},
      {"delay 55 at 80, ring overwritten: mean of 20 and 30", 55, 0, 10, 80, linear, 25.0},
      {"delay to the oldest time itself", 20, 0, 10, 20, linear, 0.0},
      {"window at the oldest time itself", 20, 10, 10, 20, linear, 0.0},
      {"averaging 20 s of 1, 2, 3", 0, 20, 10, 20, index, 2.0},
      {"averaging 10 s over one step of 30 s: the whole step", 0, 10, 30, 30, index, 2.5},
      {"linear signal: mean over [t-D-A, t-D] = t - D - A/2", 5, 20, 10, 100, linear, 85.0},
      {"history shorter than the window", 0, 100, 10, 30, linear, 15.0},
      {"a signal of 0 averages to 0", 7, 30, 10, 200, [](double) { return 0.0; }, 0.0},
  };
  for (const auto& c : cases) {
    SignalMonitor monitor(4.0, c.delay, c.average, c.signal);
    EXPECT_NEAR(measuredAt(monitor, c.step, c.until), c.measured, 1e-9) << c.what;
    EXPECT_NEAR(monitor.getDeviation(), c.measured - 4.0, 1e-9) << c.what;
  }
}

TEST(ControllerValueMonitor, WithoutDelayAndWindowNothingIsRecorded) {
  SignalMonitor monitor(1.5, 0, 0, [](double t) { return 2.0 * t; });
  monitor.update(3.0, 1.0);
  EXPECT_DOUBLE_EQ(monitor.getDeviation(), 4.5);
  EXPECT_EQ(monitor.getHistorySize(), 0u);
}

TEST(ControllerValueMonitor, TheHistoryStopsGrowingWhenItCoversTheWindow) {
  SignalMonitor monitor(0.0, 40, 60, [](double t) { return t; });  // a window of 100 s
  std::size_t largest = 0;
  for (int t = 0; t <= 500; ++t) {
    monitor.update(t, 1.0);
    largest = std::max(largest, monitor.getHistorySize());
  }
  EXPECT_EQ(largest, 101u);
  EXPECT_EQ(monitor.getHistorySize(), 101u);
  EXPECT_NEAR(monitor.getMeasuredValue(), 500.0 - 40.0 - 30.0, 1e-9);
}

// A second update within 1e-7 s and an update before the newest recorded time (a controller
// shared by sub-domains of different time levels) keep the last deviation.
TEST(ControllerValueMonitor, RepeatedAndEarlierTimesAreSkipped) {
  double value = 1.0;
  SignalMonitor monitor(0.0, 5, 10, [&](double) { return value; });
  for (double t : {0.0, 10.0, 20.0}) monitor.update(t, 10.0);
  const double before = monitor.getDeviation();
  value = 100.0;
  monitor.update(20.0 + 5e-8, 10.0);
  monitor.update(15.0, 5.0);
  EXPECT_EQ(monitor.getDeviation(), before);
  EXPECT_EQ(monitor.getHistorySize(), 3u);
  monitor.update(30.0, 10.0);
  // The mean over [15, 25]: 1 up to 20, then rising to 50.5 at 25.
  EXPECT_NEAR(monitor.getMeasuredValue(), (1.0 * 5.0 + 25.75 * 5.0) / 10.0, 1e-9);
}

TEST(ControllerValueMonitorDeathTest, NegativeDelayOrWindowIsAnInternalFault) {
  EXPECT_TRUE(korv::testing::failsWith([&] { SignalMonitor(0, -1, 0, [](double) { return 0.0; }); },
                                       "delayTime_ >= 0.0"));
  EXPECT_TRUE(korv::testing::failsWith([&] { SignalMonitor(0, 0, -1, [](double) { return 0.0; }); },
                                       "timeAverageSec_ >= 0.0"));
}

}  // namespace
