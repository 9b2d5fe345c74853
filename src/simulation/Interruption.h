// Interruption of a running simulation by the user (Ctrl+C, SIGINT).
//
// While an InterruptionGuard lives, SIGINT only sets a process-wide flag; the time loop reads it
// with isInterrupted() at the top of every step, so the step in progress (with its output)
// completes and the run ends as after its end time. The guard restores the previous handler
// when it goes, also when the time loop is left by an exception. The flag is never cleared.
#pragma once

#include <csignal>

namespace simulation {

class InterruptionGuard {
public:
  InterruptionGuard();
  ~InterruptionGuard();
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;

  // False when the handler could not be installed.
  bool installed() const { return previous_ != SIG_ERR; }

private:
  void (*previous_)(int);
};

bool isInterrupted();

}  // namespace simulation
