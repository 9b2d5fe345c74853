// The engine's parallel loops: every index once on the threads asked for, one chunk on the
// caller without the team, the failure of the lowest failing chunk raised as on one thread, and
// the messages of a worker marked with its number.
#include "FailureReport.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Korvella {
namespace {

// Sets the engine's thread count for one test and puts back one thread.
class ParallelLoop : public test::SettingsGuard {
protected:
  void TearDown() override {
    omp_set_num_threads(1);
    test::SettingsGuard::TearDown();
  }
};

TEST_F(ParallelLoop, RunsEveryIndexOnceAndASingleChunkOnTheCaller) {
  for (int threads : {1, 4, 15}) {
    omp_set_num_threads(threads);
    std::vector<std::atomic<int>> hits(1100);
    std::atomic<int> foreignThread{0}, badRange{0};
    forEachIndex(3, 1003, 64, [&](int i) {
      if (loopThreadNumber() < 0 || loopThreadNumber() >= threads) foreignThread.fetch_add(1);
      hits[static_cast<std::size_t>(i)].fetch_add(1);
    });
    forEachChunk(1000, 64, [&](int chunk, int first, int end) {
      if (first != 64 * chunk || end != std::min(1000, first + 64)) badRange.fetch_add(1);
    });
    for (int i = 0; i < 1100; ++i)
      ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), i >= 3 && i < 1003 ? 1 : 0)
          << threads << " threads, index " << i;
    EXPECT_EQ(foreignThread.load(), 0) << threads << " threads";
    EXPECT_EQ(badRange.load(), 0) << threads << " threads";

    // One chunk: in order on the caller, outside any threaded loop.
    std::vector<int> order;
    bool threaded = false;
    forEachIndex(0, 64, 64, [&](int i) {
      threaded = threaded || insideThreadedLoop() || loopThreadNumber() != 0;
      order.push_back(i);
    });
    EXPECT_FALSE(threaded) << threads << " threads";
    ASSERT_EQ(order.size(), 64u);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }

  // Inside an OpenMP parallel region every thread's loop runs on that thread.
  omp_set_num_threads(4);
  std::atomic<int> sum{0}, threaded{0};
  omp_set_dynamic(0);
#pragma omp parallel num_threads(3)
  forEachIndex(0, 500, 16, [&](int i) {
    if (insideThreadedLoop()) threaded.fetch_add(1);
    sum.fetch_add(i);
  });
  EXPECT_EQ(sum.load(), 3 * (499 * 500 / 2));
  EXPECT_EQ(threaded.load(), 0);
}

TEST_F(ParallelLoop, RaisesTheFailureOfTheLowestFailingChunkAsOneThreadDoes) {
  for (int threads : {1, 8}) {
    omp_set_num_threads(threads);
    std::vector<std::atomic<int>> hits(2000);
    std::string raised;
    try {
      forEachIndex(0, 2000, 64, [&](int i) {
        if (i == 900 || i == 300) throw std::runtime_error("index " + std::to_string(i));
        hits[static_cast<std::size_t>(i)].fetch_add(1);
      });
    } catch (const std::runtime_error& failure) {
      raised = failure.what();
    }
    EXPECT_EQ(raised, "index 300") << threads << " threads";
    // The failing chunk ends at the failure; the chunks before it run whole.
    EXPECT_EQ(hits[299].load(), 1) << threads << " threads";
    EXPECT_EQ(hits[301].load(), 0) << threads << " threads";
    for (int i = 0; i < 256; ++i) ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << i;
  }
}

// The caller's chunks wait until a worker has taken one, so the workers take chunks; the first
// worker's information line carries its number, and an error that does not end the run reaches
// the listeners as one from a thread.
TEST_F(ParallelLoop, MessagesOfAWorkerCarryItsNumber) {
  omp_set_num_threads(4);
  getSettings().continueOnError = true;
  getSettings().verbosity = 3;
  std::vector<int> codes;
  const int listener = getMessageReporter().addListener(
      [&](int code, const std::string&) { codes.push_back(code); });
  std::atomic<int> worker{0};
  std::atomic<bool> timedOut{false};
  const test::Console console = test::consoleOf([&] {
    forEachIndex(0, 64, 1, [&](int i) {
      if (i == 63) getMessageReporter().report(1, "from a loop");
      if (loopThreadNumber() == 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (worker.load() == 0 && !timedOut.load()) {
          if (std::chrono::steady_clock::now() > limit) timedOut = true;
          std::this_thread::yield();
        }
        return;
      }
      int none = 0;
      if (worker.compare_exchange_strong(none, loopThreadNumber()))
        getMessageReporter().report(3, "from a worker");
    });
  });
  getMessageReporter().removeListener(listener);
  ASSERT_FALSE(timedOut.load());
  EXPECT_NE(console.out.find("[T" + std::to_string(worker.load()) + "]: -> from a worker\n"),
            std::string::npos)
      << console.out;
  EXPECT_EQ(codes, std::vector<int>{-1});
}

// Within the work of a run an error raised in a loop's body raises on every thread of the loop,
// also where errors are shown and the run goes on, and reaches the loop's caller.
TEST_F(ParallelLoop, AnErrorOfALoopWithinARunScopeRaises) {
  omp_set_num_threads(4);
  getSettings().continueOnError = true;
  const MessageReporter::RunScope scope;
  std::string raised;
  std::thread loop([&] {
    raised = korv::testing::failureReport([] {
      forEachIndex(0, 64, 1, [](int i) {
        if (i == 40) getMessageReporter().report(1, "raised in a loop");
      });
    });
  });
  loop.join();
  EXPECT_EQ(raised, " -> raised in a loop\n");
}

}  // namespace
}  // namespace Korvella
