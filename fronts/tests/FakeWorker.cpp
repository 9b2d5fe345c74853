// A stand-in for a worker program in the front tests. It prints the name it was started under
// ("worker=" + file name) and each argument on its own line ("arg=" + text), then ends with the
// exit code in KORV_FAKE_WORKER_EXIT (0 when unset), or kills itself when that variable says
// "crash".
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string self = argv[0];
  std::cout << "worker=" << self.substr(self.find_last_of('/') + 1) << '\n';
  for (int i = 1; i < argc; ++i) std::cout << "arg=" << argv[i] << '\n';
  std::cout.flush();

  const char* exitCode = std::getenv("KORV_FAKE_WORKER_EXIT");
  if (exitCode == nullptr) return 0;
  if (std::strcmp(exitCode, "crash") == 0) std::raise(SIGKILL);
  return std::atoi(exitCode);
}
