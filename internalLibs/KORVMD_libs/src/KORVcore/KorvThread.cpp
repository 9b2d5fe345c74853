#include "KORVcore/KorvThread.h"

#include <future>

namespace Korvella {

KorvThread::~KorvThread() { join(); }

// run waits until thread_ holds the new thread, so that a run that joins (itself, or through
// another start) never reads thread_ while start still writes it.
void KorvThread::start() {
  join();
  std::promise<void> assigned;
  thread_ = std::thread([this, ready = assigned.get_future()] {
    ready.wait();
    run();
  });
  assigned.set_value();
}

void KorvThread::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace Korvella
