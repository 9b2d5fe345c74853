/*
 * Turns SIGINT and SIGTERM into one atomic flag that the running program polls, and puts the
 * earlier handlers back afterwards.
 */
#include "Interruption.h"

#include <atomic>

namespace simulation {

namespace {

// Lock-free, so that the handler may set it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) { interrupted.store(true); }

}  // namespace

InterruptionGuard::InterruptionGuard()
    : previousInterrupt_(std::signal(SIGINT, onInterrupt)), previousTerminate_(std::signal(SIGTERM, onInterrupt)) {}

InterruptionGuard::~InterruptionGuard() {
  // SIG_ERR means the installation failed, so there is no earlier handler to put back.
  if (previousInterrupt_ != SIG_ERR) std::signal(SIGINT, previousInterrupt_);
  if (previousTerminate_ != SIG_ERR) std::signal(SIGTERM, previousTerminate_);
}

bool isInterrupted() { return interrupted.load(); }

}  // namespace simulation
