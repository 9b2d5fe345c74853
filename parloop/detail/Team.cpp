#include "parloop/detail/Team.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace parloop::detail {

namespace {

// How long an idle worker keeps looking for the next loop before it sleeps: the host work
// between the loops of a time step takes microseconds, so workers stay awake through a step and
// sleep through long pauses such as writing results. While it looks it offers its core every few
// microseconds: on a machine with no core free, a thread of the running loop that waits for
// a core, or another program's, takes it.
constexpr std::chrono::microseconds idleSpin{100};

// How long a thread waiting for other threads' items spins before it offers its core to other
// work: on a busy machine the thread it waits for may be waiting for a core.
constexpr std::chrono::microseconds waitSpin{20};

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Returns when done() holds: spins for waitSpin, then offers the core at every look.
template <typename Done>
void waitUntil(const Done& done) {
  for (int spin = 0; spin < 64; ++spin) {
    if (done()) return;
    relax();
  }
  const auto until = std::chrono::steady_clock::now() + waitSpin;
  for (int spin = 1; !done(); ++spin) {
    if (spin % 64 != 0 || std::chrono::steady_clock::now() < until) relax();
    else std::this_thread::yield();
  }
}

// A sleeping worker waits in the kernel on a word that the caller changes and rings: no lock is
// shared between them, so a thread that the system deschedules while it goes to sleep or wakes
// up holds up nobody.
void sleepUnlessChanged(const std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  static_assert(sizeof(word) == sizeof(std::uint32_t), "the kernel waits on a plain 32-bit word");
  syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void wakeSleepers(std::atomic<std::uint32_t>& word, int count) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Returns when counter has reached value.
void waitFor(const std::atomic<int>& counter, int value) {
  waitUntil([&] { return counter.load(std::memory_order_acquire) >= value; });
}

class Team {
public:
  ~Team() { stop(); }

  void run(int threads, const int* phaseEnds, int phaseCount, ItemWork work, const void* context) {
    const int count = phaseCount > 0 ? phaseEnds[phaseCount - 1] : 0;
    // One loop at a time: a loop started while another runs (by a second thread, or by an item
    // of the running loop) runs on its caller alone.
    if (threads <= 1 || count <= 1 || running_.exchange(true, std::memory_order_acquire)) {
      for (int item = 0; item < count; ++item) work(context, 0, item);
      return;
    }
    start(threads - 1);
    // No worker is inside a loop now (the last one closed with none active), so the job's
    // fields can change. Threads beyond the items would find nothing to take.
    const int width = threads < count ? threads : count;
    job_ = {work, context, phaseEnds, phaseCount, count, width};
    next_.store(0, std::memory_order_relaxed);
    if (phaseCount == 1) divideAmong(width, count);
    finished_.store(0, std::memory_order_relaxed);
    joined_.store(1, std::memory_order_relaxed);
    const std::uint32_t loop = ++loopNumber_ == 0 ? ++loopNumber_ : loopNumber_;
    open_.store(loop);
    // Only as many sleepers as the loop has room for: the others sleep on.
    if (const int sleeping = sleepers_.load(); sleeping > 0) {
      bell_.fetch_add(1);
      wakeSleepers(bell_, sleeping < width - 1 ? sleeping : width - 1);
    }
    takeItems(0, 0);
    waitFor(finished_, count);
    // Close the loop, then wait for the workers that entered it to leave: a worker enters only
    // while the loop is open and leaves as soon as no item is left, so this wait is short
    // unless the system deschedules one on its way out.
    open_.store(0);
    waitUntil([&] { return active_.load() == 0; });
    running_.store(false, std::memory_order_release);
  }

  void stop() {
    if (workers_.empty()) return;
    stopping_.store(true);
    bell_.fetch_add(1);
    wakeSleepers(bell_, INT_MAX);
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    stopping_.store(false);
  }

private:
  struct Job {
    ItemWork work = nullptr;
    const void* context = nullptr;
    const int* phaseEnds = nullptr;
    int phaseCount = 0;
    int count = 0;
    int threads = 0;
  };

  // Workers are added as loops ask for more and kept when a loop asks for fewer (those beyond
  // the loop's thread count stay out of it), so loops of different widths start no threads.
  // Called between loops: no worker reads the job while new ones start.
  void start(int workers) {
    if (static_cast<int>(shares_.size()) < workers + 1) shares_ = std::vector<Share>(workers + 1);
    while (static_cast<int>(workers_.size()) < workers) {
      const int home = static_cast<int>(workers_.size()) + 1;
      workers_.emplace_back([this, home] { serve(home); });
    }
  }

  // A loop of one phase is cut into one share of consecutive items per thread. Each thread
  // takes the items of the share of its home (the caller's is 0, a worker's its place in the
  // team) first, then those left in the others' shares, one at a time as before. So an idle
  // machine gives every thread the same cells in every pass of a step, and they stay in its
  // cache, while a thread that the system deschedules still holds up only the item it is on.
  void divideAmong(int width, int count) {
    for (int k = 0; k < width; ++k) {
      shares_[k].next.store(static_cast<int>(static_cast<long long>(count) * k / width), std::memory_order_relaxed);
      shares_[k].end = static_cast<int>(static_cast<long long>(count) * (k + 1) / width);
    }
  }

  void takeShares(int thread, int home) {
    const Job& job = job_;
    for (int k = 0; k < job.threads; ++k) {
      Share& share = shares_[(home + k) % job.threads];
      for (;;) {
        const int item = share.next.fetch_add(1, std::memory_order_relaxed);
        if (item >= share.end) break;
        job.work(job.context, thread, item);
        finished_.fetch_add(1, std::memory_order_acq_rel);
      }
    }
  }

  // Items of several phases are taken in ascending order; an item waits until the phases before
  // its own are done.
  void takeItems(int thread, int home) {
    const Job& job = job_;
    if (job.phaseCount == 1) return takeShares(thread, home);
    int phase = 0;
    for (;;) {
      const int item = next_.fetch_add(1, std::memory_order_relaxed);
      if (item >= job.count) return;
      while (item >= job.phaseEnds[phase]) ++phase;
      const int phaseStart = phase > 0 ? job.phaseEnds[phase - 1] : 0;
      waitFor(finished_, phaseStart);
      job.work(job.context, thread, item);
      finished_.fetch_add(1, std::memory_order_acq_rel);
    }
  }

  void serve(int home) {
    std::uint32_t served = 0;
    for (;;) {
      const std::uint32_t loop = awaitLoop(served);
      if (loop == 0) return;
      active_.fetch_add(1);
      // The first workers in take the thread numbers 1, 2, ... of the loop, whichever they are.
      if (open_.load() == loop) {
        const int number = joined_.fetch_add(1, std::memory_order_relaxed);
        if (number < job_.threads) takeItems(number, home);
      }
      active_.fetch_sub(1, std::memory_order_release);
      served = loop;
    }
  }

  // The number of an open loop other than `served`, or 0 when the team stops.
  std::uint32_t awaitLoop(std::uint32_t served) {
    auto fresh = [&] {
      const std::uint32_t loop = open_.load();
      return loop != 0 && loop != served ? loop : 0;
    };
    const auto until = std::chrono::steady_clock::now() + idleSpin;
    for (int spin = 1;; ++spin) {
      if (stopping_.load(std::memory_order_relaxed)) return 0;
      if (const std::uint32_t loop = fresh()) return loop;
      if (spin % 64 == 0) {
        if (std::chrono::steady_clock::now() > until) break;
        std::this_thread::yield();
      }
      relax();
    }
    // The caller reads sleepers_ after it opens a loop, and rings the bell when it is not 0;
    // a sleeper counts itself before it looks at the loop last, so either it sees the loop or
    // the bell has rung or will ring.
    for (;;) {
      const std::uint32_t seen = bell_.load();
      sleepers_.fetch_add(1);
      const std::uint32_t loop = fresh();
      if (stopping_.load() || loop != 0) {
        sleepers_.fetch_sub(1);
        return stopping_.load() ? 0 : loop;
      }
      sleepUnlessChanged(bell_, seen);
      sleepers_.fetch_sub(1);
    }
  }

  // The items of one thread's share: next to take and the end.
  struct alignas(64) Share {
    std::atomic<int> next{0};
    int end = 0;
  };

  std::vector<std::thread> workers_;
  std::vector<Share> shares_;  // one per thread of the team, the caller's first
  Job job_;
  std::uint32_t loopNumber_ = 0;
  // Each counter on its own cache line: every thread touches them once per item.
  alignas(64) std::atomic<std::uint32_t> open_{0};  // number of the loop workers may enter, 0 when closed
  alignas(64) std::atomic<int> next_{0};            // next item to take
  alignas(64) std::atomic<int> finished_{0};        // items finished
  alignas(64) std::atomic<int> active_{0};          // workers inside the open loop
  alignas(64) std::atomic<int> joined_{1};          // the next thread number a worker takes
  alignas(64) std::atomic<std::uint32_t> bell_{0};  // rung (changed) to wake sleepers
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};  // a caller owns the team
};

Team& team() {
  static Team instance;
  return instance;
}

}  // namespace

void runTeam(int threads, const int* phaseEnds, int phaseCount, ItemWork work, const void* context) {
  team().run(threads, phaseEnds, phaseCount, work, context);
}

void stopTeam() { team().stop(); }

}  // namespace parloop::detail
