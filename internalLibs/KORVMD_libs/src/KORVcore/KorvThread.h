// Parent class of engine objects that do their work on a thread of their own: the Domain when
// a host runs the time loop in the background, the long-running output writers and the live
// view. A derived class supplies `run`; `start` runs it on a new thread after joining the
// previous run, so at most one run per object exists at a time and two runs never overlap.
//
// Writers call start for every write: the write waits for the previous one of the same writer,
// the time loop goes on. An exception that leaves run (a file that cannot be written, an input
// fault) is kept and raised again on the owning thread by the next join or start, so it reaches
// the program's frame like any other error. A derived class whose run uses its own members
// waits for the thread in its own destructor with joinQuietly (the parent's destructor runs
// after those members are gone; a destructor must not raise the run's failure). start, join and
// the destructor are called from the owning thread only; called on the object's own thread they
// raise std::system_error (resource_deadlock_would_occur).
#pragma once

#include <exception>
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

  // Joins the previous run (raising its failure), then runs `run` on a new thread.
  void start();
  // Waits for an attached thread to end and detaches it; returns at once without one. Raises
  // the exception that ended the run, once.
  void join();
  // Waits like join, and drops a failure of the run: for destructors.
  void joinQuietly() noexcept;

private:
  std::thread thread_;
  std::exception_ptr failure_;
};

}  // namespace Korvella
