// Parent class of engine objects that do their work on a thread of their own: the Domain when
// a host runs the time loop in the background, the long-running output writers and the live
// view. A derived class supplies `run`; `start` runs it on a new thread after joining the
// previous run, so at most one run per object exists at a time and two runs never overlap.
//
// Writers call start for every write: the write waits for the previous one of the same writer,
// the time loop goes on. A derived class whose run uses its own members joins in its own
// destructor (the parent's destructor runs after those members are gone). Errors inside run go
// to the message reporter; an exception leaving run ends the process. start, join and the
// destructor are called from the owning thread only; called on the object's own thread they
// raise std::system_error (resource_deadlock_would_occur).
#pragma once

#include <thread>

namespace Korvella {

class KorvThread {
public:
  KorvThread() = default;
  KorvThread(const KorvThread&) = delete;
  KorvThread& operator=(const KorvThread&) = delete;
  virtual ~KorvThread();

  // The work of the thread.
  virtual void run() = 0;

  void start();
  // Waits for an attached thread to end and detaches it; returns at once without one.
  void join();

private:
  std::thread thread_;
};

}  // namespace Korvella
