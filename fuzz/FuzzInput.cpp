#include "FuzzInput.h"

#include "KorvException.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace korv::fuzz {

namespace {

std::string& folderOfProcess() {
  static std::string folder;
  return folder;
}

// The scratch folder goes, with whatever the code under test wrote into it, when the process
// ends normally.
extern "C" void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folderOfProcess(), ignored);
}

}  // namespace

std::string scratchFolder() {
  std::string& folder = folderOfProcess();
  if (folder.empty()) {
    const char* base = std::getenv("TMPDIR");
    folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/korv_fuzz_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::atexit(removeScratchFolder);
  }
  return folder;
}

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchFolder() + "/" + name;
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
