// The team of the OpenMP backend: items are handed out one at a time, phases run in order, and
// a thread held up in one item holds up only that item.
#include "parloop/detail/Team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace parloop::testing {
namespace {

using detail::runTeam;

// Every item runs once, on a thread of the team, and no item starts before every item of the
// earlier phases has finished; the same holds loop after loop.
TEST(Team, RunsEveryItemOnceAndThePhasesInOrder) {
  const int phaseEnds[4] = {40, 41, 90, 200};
  for (int threads : {1, 2, 7}) {
    for (int loop = 0; loop < 20; ++loop) {
      std::vector<std::atomic<int>> runs(200);
      std::atomic<int> finished{0}, early{0}, badThread{0};
      runTeam(threads, phaseEnds, 4, [&](int thread, int item) {
        int phaseStart = 0;
        for (int end : phaseEnds) {
          if (item < end) break;
          phaseStart = end;
        }
        if (finished.load() < phaseStart) early.fetch_add(1);
        if (thread < 0 || thread >= threads) badThread.fetch_add(1);
        runs[item].fetch_add(1);
        finished.fetch_add(1);
      });
      for (int item = 0; item < 200; ++item) ASSERT_EQ(runs[item].load(), 1) << threads << " threads, item " << item;
      EXPECT_EQ(early.load(), 0) << threads << " threads";
      EXPECT_EQ(badThread.load(), 0) << threads << " threads";
    }
  }
  detail::stopTeam();
}

// The thread of item 0 waits until every other item has finished: the other threads take them
// all, so the loop ends (a thread that owned a share of the items would wait forever).
TEST(Team, AThreadHeldUpInOneItemHoldsUpOnlyThatItem) {
  const int count = 64;
  const int phaseEnds[1] = {count};
  std::atomic<int> others{0};
  std::atomic<bool> timedOut{false};
  runTeam(4, phaseEnds, 1, [&](int, int item) {
    if (item != 0) {
      others.fetch_add(1);
      return;
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (others.load() < count - 1) {
      if (std::chrono::steady_clock::now() > limit) {
        timedOut = true;
        return;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(timedOut.load());
  EXPECT_EQ(others.load(), count - 1);
  detail::stopTeam();
}

}  // namespace
}  // namespace parloop::testing
