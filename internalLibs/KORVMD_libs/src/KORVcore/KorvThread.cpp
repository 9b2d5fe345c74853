#include "KORVcore/KorvThread.h"

#include <future>
#include <utility>

namespace Korvella {

KorvThread::~KorvThread() { joinQuietly(); }

// run waits until thread_ holds the new thread, so that a run that joins (itself, or through
// another start) never reads thread_ while start still writes it. failure_ is written by the
// thread before it ends and read by the owner only after joining it.
void KorvThread::start() {
  join();
  std::promise<void> assigned;
  thread_ = std::thread([this, ready = assigned.get_future()] {
    ready.wait();
    try {
      run();
    } catch (...) {
      failure_ = std::current_exception();
    }
  });
  assigned.set_value();
}

void KorvThread::join() {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void KorvThread::joinQuietly() noexcept {
  if (thread_.joinable()) thread_.join();
  failure_ = nullptr;
}

}  // namespace Korvella
