#include "FuzzInput.h"

#include "KorvException.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace korv::fuzz {

namespace {

std::set<std::string>& scratchFiles() {
  static std::set<std::string> files;
  return files;
}

// The scratch files go when the process ends normally.
extern "C" void removeScratchFiles() {
  for (const std::string& path : scratchFiles()) std::remove(path.c_str());
}

}  // namespace

std::string scratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchFolder() + "/korv_fuzz_" + std::to_string(getpid()) + "_" + name;
  if (scratchFiles().empty()) std::atexit(removeScratchFiles);
  scratchFiles().insert(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  return path;
}

void refusedAsInputFault(const std::function<void()>& read) {
  try {
    read();
  } catch (const KorvException& failure) {
    // The report of KORV_ASSERT: "<message>, in file: <unit> on line <n>, version <v>".
    const std::string& report = failure.report();
    if (report.find(", in file: ") == std::string::npos || report.find(", version ") == std::string::npos) return;
    std::fprintf(stderr, "The input reached an assertion: %s\n", report.c_str());
    std::abort();
  }
}

}  // namespace korv::fuzz
