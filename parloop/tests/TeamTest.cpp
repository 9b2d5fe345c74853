// The team of the OpenMP backend: items are handed out one at a time, phases run in order, a
// thread held up in one item holds up only that item, and the team runs one loop at a time.
#include "parloop/TeamChunks.h"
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
// all, the rest of its own share too, so the loop ends (were a share only its owner's, it would
// wait forever).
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

// Workers that went to sleep between loops come back for the next one: every item the caller
// takes waits until another thread has run an item, which only a woken worker can do.
TEST(Team, WorkersThatSleptBetweenLoopsTakeItemsOfTheNext) {
  for (int threads : {2, 7, 3, 7}) {
    // Far beyond the time idle workers look for the next loop before they sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::atomic<int> byWorkers{0};
    std::atomic<bool> timedOut{false};
    runChunks(threads, 8, [&](int thread, int) {
      if (thread != 0) {
        byWorkers.fetch_add(1);
        return;
      }
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (byWorkers.load() == 0 && !timedOut.load()) {
        if (std::chrono::steady_clock::now() > limit) timedOut = true;
        std::this_thread::yield();
      }
    });
    EXPECT_FALSE(timedOut.load()) << threads << " threads";
    EXPECT_GT(byWorkers.load(), 0) << threads << " threads";
  }
  detail::stopTeam();
}

// Loops of different widths share the workers: a loop on fewer threads than the team holds sees
// only thread numbers below its own count. A loop started inside an item, or on a second thread
// while a loop runs, runs on its caller alone (thread 0, chunks in order), and both complete.
TEST(Team, NarrowerAndNestedLoopsRunOnTheThreadsTheyMayUse) {
  for (int threads : {7, 3, 7, 2}) {
    std::atomic<int> runs{0}, badThread{0};
    runChunks(threads, 300, [&](int thread, int) {
      if (thread >= threads) badThread.fetch_add(1);
      runs.fetch_add(1);
    });
    EXPECT_EQ(runs.load(), 300) << threads << " threads";
    EXPECT_EQ(badThread.load(), 0) << threads << " threads";
  }

  std::atomic<int> nestedRuns{0}, outOfOrder{0}, notOnCaller{0};
  runChunks(4, 16, [&](int, int) {
    int last = -1;
    runChunks(4, 8, [&](int thread, int chunk) {
      if (thread != 0) notOnCaller.fetch_add(1);
      if (chunk != last + 1) outOfOrder.fetch_add(1);
      last = chunk;
      nestedRuns.fetch_add(1);
    });
  });
  EXPECT_EQ(nestedRuns.load(), 16 * 8);
  EXPECT_EQ(outOfOrder.load(), 0);
  EXPECT_EQ(notOnCaller.load(), 0);

  std::atomic<bool> firstStarted{false}, secondDone{false};
  std::atomic<int> secondRuns{0}, secondNotOnCaller{0};
  std::thread second([&] {
    while (!firstStarted.load()) std::this_thread::yield();
    runChunks(4, 50, [&](int thread, int) {
      if (thread != 0) secondNotOnCaller.fetch_add(1);
      secondRuns.fetch_add(1);
    });
    secondDone = true;
  });
  runChunks(4, 4, [&](int, int chunk) {
    if (chunk != 0) return;
    firstStarted = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!secondDone.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  });
  second.join();
  EXPECT_TRUE(secondDone.load());
  EXPECT_EQ(secondRuns.load(), 50);
  EXPECT_EQ(secondNotOnCaller.load(), 0);
  detail::stopTeam();
}

}  // namespace
}  // namespace parloop::testing
