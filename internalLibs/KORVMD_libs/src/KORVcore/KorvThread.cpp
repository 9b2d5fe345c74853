#include "KORVcore/KorvThread.h"

namespace Korvella {

KorvThread::~KorvThread() { join(); }

void KorvThread::start() {
  join();
  thread_ = std::thread([this] { run(); });
}

void KorvThread::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace Korvella
