#include "WritableFolder.h"

#include "KorvException.h"
#include "Temporaries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace korv {

namespace {

// Makes the file, writes a block and closes it; false (errno set) where one of them fails.
bool writeProbe(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(512, '\0');  // (below the smallest file-size limit, 1 KiB)
  int failure = korv::writeWhole(fd, block.data(), block.size()) ? 0 : errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  ::unlink(path.c_str());
  errno = failure;
  return failure == 0;
}

}  // namespace

void requireWritableFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::path normal = std::filesystem::absolute(folder.empty() ? "." : folder, ignored).lexically_normal();
  if (normal.filename().empty()) normal = normal.parent_path();  // ("folder/")
  const std::string place = normal.string();
  const std::string probe = (normal / (".korvella-probe." + std::to_string(::getpid()) + ".tmp")).string();
  errno = 0;
  if (writeProbe(probe)) return;
  fail("The folder '" + place + "' that the run writes its outputs into does not take files (making the file '" +
       probe + "' there failed: " + std::strerror(errno) + "): the run ends before it has changed any of them.");
}

}  // namespace korv
