// A stand-in for a worker program in the front tests. It prints the name it was started under
// ("worker=" + file name) and each argument on its own line ("arg=" + text), then ends with the
// exit code in KORV_FAKE_WORKER_EXIT (0 when unset), or kills itself when that variable says
// "crash", aborts when it says "abort", or meets the file-size limit when it says "xfsz". With
// "wait" it writes its process id to the file "worker.pid" in its working folder and waits up to
// 60 s for SIGINT or SIGTERM; it then writes the signal's number to "worker.signal" and ends with
// exit code 3 (4 when no signal came).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::atomic<int> received{0};

extern "C" void onSignal(int signal) { received.store(signal); }

int waitForSignal() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::ofstream("worker.pid.partial") << getpid() << std::endl;
  std::rename("worker.pid.partial", "worker.pid");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (received.load() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (received.load() == 0) return 4;
  std::ofstream("worker.signal") << received.load() << std::endl;
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  std::cout << "worker=" << self.substr(self.find_last_of('/') + 1) << '\n';
  for (int i = 1; i < argc; ++i) std::cout << "arg=" << argv[i] << '\n';
  std::cout.flush();

  const char* exitCode = std::getenv("KORV_FAKE_WORKER_EXIT");
  if (exitCode == nullptr) return 0;
  if (std::strcmp(exitCode, "crash") == 0) std::raise(SIGKILL);
  if (std::strcmp(exitCode, "abort") == 0) std::raise(SIGABRT);
  if (std::strcmp(exitCode, "xfsz") == 0) std::raise(SIGXFSZ);
  if (std::strcmp(exitCode, "wait") == 0) return waitForSignal();
  return std::atoi(exitCode);
}
