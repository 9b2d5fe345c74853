// Interruption of a running simulation: by the user (Ctrl+C, SIGINT) or by the system or a
// front that ends (SIGTERM, also sent when the front dies).
//
// While an InterruptionGuard lives, both signals only set a process-wide flag; the time loop
// reads it with isInterrupted() at the top of every step, so the step in progress (with its
// output) completes, the results file is closed and the run ends as after its end time. The
// guard restores the previous handlers when it goes, also when the time loop is left by an
// exception. The flag is never cleared.
#pragma once

#include <csignal>

namespace simulation {

class InterruptionGuard {
public:
  InterruptionGuard();
  ~InterruptionGuard();
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;

  // False when the handlers could not be installed.
  bool installed() const { return previousInterrupt_ != SIG_ERR && previousTerminate_ != SIG_ERR; }

private:
  void (*previousInterrupt_)(int);
  void (*previousTerminate_)(int);
};

bool isInterrupted();

}  // namespace simulation
