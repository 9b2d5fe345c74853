/*
 * Splits a count of indices into chunks and runs them on the parloop team or, in order, on the
 * caller. The chunk size comes from the grain and a process-wide divisor, so a loop's chunk count
 * and bounds must be computed under the same divisor. Thread-local marks tell a body its thread
 * and keep a loop started inside it on that thread.
 */
#include "KORVcore/ParallelLoop.h"

#include "parloop/TeamChunks.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace Korvella {

namespace {

std::atomic<int> chunkDivisor{1};

thread_local int currentLoopThread = 0;
thread_local bool currentLoopThreaded = false;

// Marks the calling thread as running a body of a threaded loop, as `thread`.
class LoopThreadMark {
public:
  explicit LoopThreadMark(int thread)
      : thread_(std::exchange(currentLoopThread, thread)),
        threaded_(std::exchange(currentLoopThreaded, true)) {}
  ~LoopThreadMark() {
    currentLoopThread = thread_;
    currentLoopThreaded = threaded_;
  }
  LoopThreadMark(const LoopThreadMark&) = delete;
  LoopThreadMark& operator=(const LoopThreadMark&) = delete;

private:
  int thread_;
  bool threaded_;
};

// The failure of the lowest failing chunk.
class LowestFailure {
public:
  explicit LowestFailure(int chunks) : first_(chunks) {}
  // Lower chunks still run after a failure, as one may throw what a serial run would raise first:
  // when 5 has failed, 6 is skipped, but 3 runs and its failure replaces that of 5.
  bool skips(int chunk) const { return chunk > first_.load(std::memory_order_relaxed); }
  void keep(int chunk, std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunk >= first_.load(std::memory_order_relaxed) && failure_) return;
    first_.store(chunk, std::memory_order_relaxed);
    failure_ = std::move(failure);
  }
  // Reads without the lock, so call it only once the team's loop has returned.
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

private:
  std::atomic<int> first_;
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

int loopThreadCount() { return std::max(1, omp_get_max_threads()); }

int chunkCountOf(int count, int grain) {
  if (count <= 0) return 0;
  const int size = detail::chunkSize(grain);
  // Rounds up without a sum that could overflow: 10 indices in chunks of 4 give 2 + 1 = 3.
  return count / size + (count % size != 0 ? 1 : 0);
}

// Nested objects must end in reverse order, as each restores the divisor it found.
SmallerChunks::SmallerChunks(int divisor) : previous_(chunkDivisor.exchange(std::max(1, divisor))) {}

SmallerChunks::~SmallerChunks() { chunkDivisor.store(previous_); }

int loopThreadNumber() { return currentLoopThread; }

bool insideThreadedLoop() { return currentLoopThreaded; }

namespace detail {

// At least 1, since chunkCountOf divides by it: grain 8 with divisor 16 gives 0, raised to 1.
int chunkSize(int grain) { return std::max(1, grain / chunkDivisor.load(std::memory_order_relaxed)); }

void runChunks(int chunks, ChunkWork work, const void* context) {
  const int threads = std::min(loopThreadCount(), chunks);
  if (threads <= 1 || omp_in_parallel() || currentLoopThreaded) {
    for (int chunk = 0; chunk < chunks; ++chunk) work(context, chunk);
    return;
  }
  LowestFailure failure(chunks);
  parloop::runChunks(threads, chunks, [&](int thread, int chunk) {
    if (failure.skips(chunk)) return;
    const LoopThreadMark mark(thread);
    try {
      work(context, chunk);
    } catch (...) {
      failure.keep(chunk, std::current_exception());
    }
  });
  failure.rethrow();
}

}  // namespace detail

}  // namespace Korvella
