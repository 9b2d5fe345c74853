// Runs of one KorvThread follow one another and never overlap; a failed run reaches the owner.
#include "FailureReport.h"
#include "KORVcore/KorvThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <system_error>

namespace {

class CountingThread : public Korvella::KorvThread {
public:
  ~CountingThread() override { joinQuietly(); }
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
  ~SelfJoiningThread() override { joinQuietly(); }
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

class FailingThread : public Korvella::KorvThread {
public:
  ~FailingThread() override { joinQuietly(); }
  void run() override {
    if (++runs_ == 1) korv::fail("the disk is full");
  }
  int runs_ = 0;
};

TEST(KorvThread, AFailureOfTheRunIsRaisedOnceByTheNextJoinOrStart) {
  FailingThread thread;
  thread.start();
  EXPECT_EQ(korv::testing::failureReport([&] { thread.join(); }), " -> the disk is full\n");
  thread.join();
  thread.start();
  thread.join();
  EXPECT_EQ(thread.runs_, 2);

  FailingThread next;
  next.start();
  EXPECT_EQ(korv::testing::failureReport([&] { next.start(); }), " -> the disk is full\n");
  EXPECT_EQ(next.runs_, 1);  // the failed run is reported before another one starts
  FailingThread dropped;
  dropped.start();
}  // destroyed with its failure pending: dropped, no terminate

}  // namespace
