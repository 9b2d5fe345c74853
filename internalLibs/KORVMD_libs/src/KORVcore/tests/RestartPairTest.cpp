// The rule of the regions that keep two restarts: which one a new restart replaces, so that the
// pair holds, after every write, the newest time every region of the run holds.
#include "KORVcore/RestartPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace {

using Korvella::RestartPairTimes;

struct Case {
  std::optional<double> latest, previous;
  double time;
  std::set<double> heldByOthers;
  bool latestBecomesPrevious;
  const char* what;
};

TEST(RestartPair, ANewRestartReplacesTheLatestInPlaceOrMakesItThePrevious) {
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0.0, {0.0}, false, "no restart yet: nothing to keep"},
      {20.0, 0.0, 20.0, {0.0, 20.0}, false,
       "the latest holds the time: replaced in place (a continue from it, a run that ends on it)"},
      {20.0 + 1e-11, 0.0, 20.0, {0.0}, false, "a time within its rounding is that time"},
      {40.0, 0.0, 60.0, {0.0}, false, "the others lack the latest's time and hold the previous one's: it stays"},
      {60.0, 0.0, 80.0, {0.0, 60.0}, true, "the others hold the latest's time: it becomes the previous"},
      {60.0, std::nullopt, 80.0, {60.0}, true, "the same without a previous one"},
      {40.0, 20.0, 60.0, {0.0}, true, "the others hold neither: the newer one stays"},
      {40.0, std::nullopt, 60.0, {0.0}, true, "the others lack the latest's time and there is no previous one"},
  };
  for (const Case& c : cases) {
    const auto held = [&c](double time) { return c.heldByOthers.count(time) != 0; };
    EXPECT_EQ(Korvella::latestBecomesPrevious({c.latest, c.previous}, c.time, held), c.latestBecomesPrevious)
        << c.what;
  }
  EXPECT_TRUE(Korvella::latestBecomesPrevious({40.0, 20.0}, 60.0, {})) << "alone, the latest always becomes the previous";
  EXPECT_FALSE(Korvella::latestBecomesPrevious({60.0, 40.0}, 60.0, {})) << "... but for one of its own time";
}

// A region writing every `own` seconds beside one that keeps every restart, written every
// `others` seconds before the region's of the same time (a soil under its pond): after every
// write, a kill leaves the newest time both have written among the pair's two times.
TEST(RestartPair, ThePairKeepsTheNewestTimeTheOthersHoldWhateverTheIntervals) {
  struct Intervals {
    double own, others;
  };
  for (const Intervals intervals : {Intervals{20, 60}, Intervals{30, 120}, Intervals{25, 60}, Intervals{60, 60},
                                    Intervals{60, 20}, Intervals{45, 30}}) {
    const std::string label = std::to_string(intervals.own) + " s beside " + std::to_string(intervals.others) + " s";
    const auto multiple = [](double time, double interval) {
      return std::fabs(time / interval - std::round(time / interval)) < 1e-9;
    };
    std::set<double> others, written;
    RestartPairTimes held;
    for (double time = 0.0; time <= 900.0; time += 5.0) {
      if (multiple(time, intervals.others)) others.insert(time);
      if (!multiple(time, intervals.own)) continue;
      const auto heldByOthers = [&others](double t) { return others.count(t) != 0; };
      held = Korvella::afterWriting(held, time, Korvella::latestBecomesPrevious(held, time, heldByOthers));
      written.insert(time);
      double common = 0.0;
      for (double t : written)
        if (others.count(t) != 0) common = t;
      EXPECT_TRUE(Korvella::holdsTime(held, common)) << label << ": after the restart of " << time << " s";
    }
  }
}

}  // namespace
