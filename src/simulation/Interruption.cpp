#include "Interruption.h"

#include <atomic>

namespace simulation {

namespace {

// Lock-free, so that the handler may set it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) { interrupted.store(true); }

}  // namespace

InterruptionGuard::InterruptionGuard() : previous_(std::signal(SIGINT, onInterrupt)) {}

InterruptionGuard::~InterruptionGuard() {
  if (installed()) std::signal(SIGINT, previous_);
}

bool isInterrupted() { return interrupted.load(); }

}  // namespace simulation
