#include "FuzzInput.h"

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

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const char* folder = std::getenv("TMPDIR");
  const std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/korv_fuzz_" +
                           std::to_string(getpid()) + "_" + name;
  if (scratchFiles().empty()) std::atexit(removeScratchFiles);
  scratchFiles().insert(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  return path;
}

}  // namespace korv::fuzz
