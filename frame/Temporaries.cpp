#include "Temporaries.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace korv {

namespace {

const std::string temporaryEnd = ".tmp";
const std::string scratchStart = "tecio_scratch_";
const std::string journalEnd = ".journal";

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the process of this number is gone: a number that names no process. One of another
// user's answers EPERM and runs. A thread of this process but its first bears a number no
// process has (kill answers for its process): the run that named a temporary by it is gone.
bool processGone(const std::string& pid) {
  long number = 0;
  const auto [end, fault] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
  if (!allDigits(pid) || fault != std::errc() || end != pid.data() + pid.size() || number <= 0 ||
      number != static_cast<pid_t>(number))
    return false;  // no process number: no temporary of this rule
  const pid_t own = ::getpid();
  if (number != own && ::syscall(SYS_tgkill, own, static_cast<pid_t>(number), 0) == 0) return true;
  return ::kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The pid of "<stem><pid>.tmp", empty when name is not of that form.
std::string pidAfter(const std::string& name, const std::string& stem) {
  if (name.size() <= stem.size() + temporaryEnd.size() || name.compare(0, stem.size(), stem) != 0 ||
      !endsWith(name, temporaryEnd))
    return "";
  return name.substr(stem.size(), name.size() - stem.size() - temporaryEnd.size());
}

}  // namespace

std::string namedFile(const std::string& path) {
  namespace fs = std::filesystem;
  if (writtenThrough(path)) return path;
  std::string named = path;
  for (int followed = 0; followed < 40; ++followed) {  // (as many as the system follows)
    struct stat status {};
    if (::lstat(named.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::error_code failed;
    const fs::path target = fs::read_symlink(named, failed);
    if (failed) break;
    named = target.is_absolute() ? target.string() : (fs::path(named).parent_path() / target).string();
  }
  return named;
}

std::string temporaryPath(const std::string& path) {
  return namedFile(path) + "." + std::to_string(::getpid()) + temporaryEnd;
}

std::string exchangePath(const std::string& path) { return temporaryPath(namedFile(path) + ".previous"); }

std::string journalPath(const std::string& path) { return namedFile(path) + journalEnd; }

namespace {

// fsync of what the descriptor stands for (EINVAL: a file system that keeps nothing to write),
// the descriptor then closed; errno kept.
bool syncAndClose(int fd) {
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int failure = errno;
  ::close(fd);
  errno = failure;
  return synced;
}

}  // namespace

bool syncData(int fd) { return ::fdatasync(fd) == 0 || errno == EINVAL; }

bool syncToDisk(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // a file only written
  return fd >= 0 && syncAndClose(fd);
}

bool syncFolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 || syncAndClose(fd);
}

bool writtenThrough(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool writeWhole(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool writeWholeAt(int fd, std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    iovec piece{const_cast<char*>(data), size};
    const ssize_t done = ::pwritev(fd, &piece, 1, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    data += done;
    offset += static_cast<std::uint64_t>(done);
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

std::optional<std::vector<char>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

namespace {

// The bytes of the file at `from` into what path names, cut to them and on the disk; false
// (errno says why) when they are not all there.
bool copyInto(const std::string& from, const std::string& path) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool copied = out >= 0;
  std::vector<char> chunk(1 << 20);
  while (copied) {
    const ssize_t read = ::read(in, chunk.data(), chunk.size());
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      copied = read == 0;
      break;
    }
    copied = writeWhole(out, chunk.data(), static_cast<std::size_t>(read));
  }
  // (A device keeps nothing to bring to the disk.)
  copied = copied && (::fsync(out) == 0 || errno == EINVAL || errno == EROFS);
  int failure = errno;
  if (out >= 0 && ::close(out) != 0 && copied) {
    copied = false;
    failure = errno;
  }
  ::close(in);
  errno = failure;
  return copied;
}

}  // namespace

bool takeName(const std::string& temporary, const std::string& path, Taking taking) {
  if (writtenThrough(path)) {
    if (!copyInto(temporary, path)) return false;
    std::remove(temporary.c_str());
    return true;
  }
  if (!syncToDisk(temporary)) return false;
  const std::string named = namedFile(path);
  const bool renamed = taking == Taking::replacing ? std::rename(temporary.c_str(), named.c_str()) == 0
                                                   : ::link(temporary.c_str(), named.c_str()) == 0 &&
                                                         ::unlink(temporary.c_str()) == 0;
  return renamed && syncFolderOf(named);
}

int createWhole(const std::string& path, const char* data, std::size_t size) {
  const std::string temporary = temporaryPath(path);
  const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (!writeWholeAt(fd, 0, data, size) || !takeName(temporary, path)) {
    const int failure = errno;
    ::close(fd);
    std::remove(temporary.c_str());
    errno = failure;
    return -1;
  }
  // Written through (no plain file), the bytes went into what the name stands for.
  if (!writtenThrough(path)) return fd;
  ::close(fd);
  return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

bool giveSecondName(const std::string& path, const std::string& other) {
  const std::string temporary = temporaryPath(other);
  std::remove(temporary.c_str());
  if ((::link(namedFile(path).c_str(), temporary.c_str()) == 0 || copyInto(path, temporary)) &&
      takeName(temporary, other))
    return true;
  const int failure = errno;
  std::remove(temporary.c_str());
  errno = failure;
  return false;
}

bool isLeftTemporaryOf(const std::string& name, const std::string& base) {
  for (const std::string& stem : {base + ".", base + ".previous."}) {
    const std::string pid = pidAfter(name, stem);
    if (allDigits(pid)) return processGone(pid);
  }
  return false;
}

namespace {

// Whether name is a Tecplot scratch file of a process that no longer runs.
bool isLeftTecplotScratch(const std::string& name) {
  const std::string numbers = pidAfter(name, scratchStart);
  const std::size_t split = numbers.find('_');
  if (split == std::string::npos || !allDigits(numbers.substr(split + 1))) return false;
  return processGone(numbers.substr(0, split));
}

}  // namespace

void removeBeside(const std::string& path, const std::function<bool(const std::string& name)>& left) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code failed;
  for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
    if (left(entry->path().filename().string())) {
      std::error_code ignored;
      fs::remove(entry->path(), ignored);
    }
  }
}

void removeLeftTemporaries(const std::string& path) {
  const std::string named = namedFile(path);
  for (const std::string& file : {path, named}) {
    const std::string base = std::filesystem::path(file).filename().string();
    removeBeside(file, [&](const std::string& name) {
      return isLeftTemporaryOf(name, base) || isLeftTemporaryOf(name, base + journalEnd);
    });
    if (named == path) break;
  }
}

void removeLeftTecplotScratch(const std::string& folder) {
  removeBeside(folder + "/" + scratchStart, isLeftTecplotScratch);
}

}  // namespace korv
