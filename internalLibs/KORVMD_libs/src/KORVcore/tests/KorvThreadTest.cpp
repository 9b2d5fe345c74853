// Runs of one KorvThread follow one another and never overlap.
#include "KORVcore/KorvThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <system_error>

namespace {

class CountingThread : public Korvella::KorvThread {
public:
  ~CountingThread() override { join(); }
  void run() override {
    if (++active_ > 1) overlapped_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++runs_;
    --active_;
  }
  std::atomic<int> active_{0};
  std::atomic<int> runs_{0};
  std::atomic<bool> overlapped_{false};
};

TEST(KorvThread, RunsFollowOneAnotherAndTheDestructorJoins) {
  CountingThread thread;
  thread.join();  // never started: returns at once
  thread.start();
  thread.start();
  thread.start();
  thread.join();
  EXPECT_EQ(thread.runs_, 3);
  EXPECT_FALSE(thread.overlapped_);
  {
    CountingThread finished;
    finished.start();
  }  // destroyed while running or finished: joined, no terminate
}

class SelfJoiningThread : public Korvella::KorvThread {
public:
  ~SelfJoiningThread() override { join(); }
  void run() override {
    try {
      join();
    } catch (const std::system_error& e) {
      refused = e.code() == std::errc::resource_deadlock_would_occur;
    }
  }
  bool refused = false;
};

TEST(KorvThread, JoiningFromItsOwnThreadIsRefused) {
  SelfJoiningThread thread;
  thread.start();
  thread.join();
  EXPECT_TRUE(thread.refused);
}

}  // namespace
