#include "FuzzInput.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace korv::fuzz {

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const char* folder = std::getenv("TMPDIR");
  const std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/korv_fuzz_" +
                           std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  return path;
}

}  // namespace korv::fuzz
