/*
 * Turns SIGINT and SIGTERM into a flag that is polled. The guard's constructor installs one
 * handler for both, the handler stores the signal's number in a process-wide atomic, and
 * isInterrupted and stoppedRunText read it there.
 */
#include "Interruption.h"

#include <atomic>
#include <sstream>

namespace korv {

namespace {

// The signal that came, 0 for none. Lock-free, so that the handler may set it.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int signal) { interruption.store(signal); }

}  // namespace

InterruptionGuard::InterruptionGuard()
    : previousInterrupt_(std::signal(SIGINT, onInterrupt)), previousTerminate_(std::signal(SIGTERM, onInterrupt)) {}

InterruptionGuard::~InterruptionGuard() {
  // SIG_ERR means this handler was never installed, so there is nothing to put back.
  if (previousInterrupt_ != SIG_ERR) std::signal(SIGINT, previousInterrupt_);
  if (previousTerminate_ != SIG_ERR) std::signal(SIGTERM, previousTerminate_);
}

bool isInterrupted() { return interruption.load() != 0; }

std::string stoppedRunText(double time) {
  std::ostringstream text;
  // Any value but SIGINT reads as SIGTERM, even 0, so call this only once isInterrupted() is true.
  text << "The run was stopped by " << (interruption.load() == SIGINT ? "SIGINT (Ctrl+C)" : "SIGTERM")
       << " at t = " << time
       << " s. Every result file was closed after the last whole step; the run did not reach its end.";
  return text.str();
}

}  // namespace korv
