// Interruption of a running simulation: by the user (Ctrl+C, SIGINT) or by the system or a
// front that ends (SIGTERM, also sent when the front dies). Both simulation workers use it.
//
// While an InterruptionGuard lives, both signals only record which of them came; the time loops
// read it with isInterrupted() at every step, so the step in progress (with its output)
// completes, every file is flushed and closed, and the run then ends as stopped: the worker
// fails with stoppedRunText(), so that a stopped run never passes for a finished one. The guard
// restores the previous handlers when it goes, also when the time loop is left by an exception.
// The record is never cleared.
#pragma once

#include <csignal>
#include <string>

namespace korv {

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

// "The run was stopped by SIGINT (Ctrl+C) at t = <time> s; ...": the report of a stopped run,
// time the simulated time its last step reached.
std::string stoppedRunText(double time);

}  // namespace korv
