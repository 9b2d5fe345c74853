// What the simulation window computes for its displays without a window: the progress line of
// a run (bar, wall times, speed) and the history that a controller's live plot draws from.
#include "MonitoredHistory.h"
#include "RunProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace Korvella {
namespace {

TEST(RunProgress, ReportsGiveTheBarTheWallTimesAndTheSpeed) {
  const struct {
    double time, endTime, startTime, elapsed;
    bool shown;
    int permille;
    const char* timeText;
    const char* speedText;
  } cases[] = {
      {5, 10, 10, 1, false, 0, "", ""},  // an end time at the start says nothing
      {5, 5, 10, 1, false, 0, "", ""},
      {0, 100, 0, 0, true, 0, "00:00:00 / 00:00:00", ""},  // no wall time yet: no speed
      {1, 100, 0, 2, true, 10, "00:00:02 / 00:03:20", "RTS: 0.5"},
      {250.4, 1000, 0, 1, true, 250, "00:00:01 / 00:00:03", "RTS: 250"},
      {25.4, 1000, 0, 1, true, 25, "00:00:01 / 00:00:39", "RTS: 25"},
      {0, 100, 0, 5, true, 0, "00:00:05 / 00:00:00", "RTS: 0"},  // a standing run
      {200, 100, 0, 10, true, 1000, "00:00:10 / 00:00:10", "RTS: 20"},
      {360361, 720722, 0, 360061, true, 500, "100:01:01 / 200:02:02", "RTS: 1"},
  };
  for (const auto& c : cases) {
    const RunProgressDisplay display = runProgressDisplay(c.time, c.endTime, c.startTime, c.elapsed);
    EXPECT_EQ(display.shown, c.shown) << c.time;
    EXPECT_EQ(display.permille, c.permille) << c.time;
    EXPECT_EQ(display.timeText.toStdString(), c.timeText) << c.time;
    EXPECT_EQ(display.speedText.toStdString(), c.speedText) << c.time;
  }
}

std::vector<double> times(const MonitoredHistory& history) {
  return history.recent(1e30).times;
}

TEST(MonitoredHistory, ThePlotGetsTheLastWindowInTimeOrder) {
  MonitoredHistory history(true);
  history.add(0, 1, 10);
  history.add(100, 2, 10);
  EXPECT_TRUE(history.recent(240).times.empty());  // fewer than three points
  for (const double t : {200.0, 300.0, 400.0}) history.add(t, t / 100 + 1, 10);
  const PlotSamples samples = history.recent(240);
  EXPECT_EQ(samples.times, (std::vector<double>{200, 300, 400}));
  ASSERT_EQ(samples.rows.size(), 2u);
  EXPECT_EQ(samples.rows[0], (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(samples.rows[1], (std::vector<double>{10, 10, 10}));
  EXPECT_EQ(MonitoredHistory(false).recent(240).rows.size(), 1u);
}

// At 1000 points a new point overwrites the oldest while that is 7200 s or more older; a
// younger oldest point lets the history grow, in time order.
TEST(MonitoredHistory, AFullHistoryReusesPointsOlderThanItsKeepTime) {
  MonitoredHistory steady(false);
  for (int i = 0; i < 1000; ++i) steady.add(10.0 * i, i, 0);
  steady.add(10000, 0, 0);
  EXPECT_EQ(steady.size(), 1000u);
  EXPECT_EQ(times(steady).front(), 10.0);
  EXPECT_EQ(times(steady).back(), 10000.0);

  MonitoredHistory young(false);
  for (int i = 0; i < 1000; ++i) young.add(i, i, 0);
  young.add(1000, 0, 0);
  EXPECT_EQ(young.size(), 1001u);

  MonitoredHistory mixed(false);
  mixed.add(0, 0, 0);
  std::vector<double> expected;
  for (int i = 0; i < 999; ++i) {
    mixed.add(7000 + i, 0, 0);
    expected.push_back(7000 + i);
  }
  mixed.add(8000, 0, 0);  // overwrites the point at 0
  mixed.add(8001, 0, 0);  // the oldest (7000) is younger than 7200 s: grows
  expected.insert(expected.end(), {8000, 8001});
  EXPECT_EQ(mixed.size(), 1001u);
  EXPECT_EQ(times(mixed), expected);
}

}  // namespace
}  // namespace Korvella
