#include "Temporaries.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace korv {

namespace {

const std::string temporaryEnd = ".tmp";
const std::string scratchStart = "tecio_scratch_";

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the process of this number is gone: a number that names no process. One of another
// user's answers EPERM and runs.
bool processGone(const std::string& pid) {
  long number = 0;
  const auto [end, fault] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
  if (!allDigits(pid) || fault != std::errc() || end != pid.data() + pid.size() || number <= 0 ||
      number != static_cast<pid_t>(number))
    return false;  // no process number: no temporary of this rule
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

std::string temporaryPath(const std::string& path) { return path + "." + std::to_string(::getpid()) + temporaryEnd; }

std::string journalPath(const std::string& path) { return path + ".journal"; }

bool syncToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a file system that keeps nothing to write
  const int failure = errno;
  ::close(fd);
  errno = failure;
  return synced;
}

bool writtenThrough(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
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

bool takeName(const std::string& temporary, const std::string& path) {
  if (!writtenThrough(path)) return std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!copyInto(temporary, path)) return false;
  std::remove(temporary.c_str());
  return true;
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
  const std::string base = std::filesystem::path(path).filename().string();
  removeBeside(path, [&](const std::string& name) {
    return isLeftTemporaryOf(name, base) || isLeftTemporaryOf(name, journalPath(base));
  });
}

void removeLeftTecplotScratch(const std::string& folder) {
  removeBeside(folder + "/" + scratchStart, isLeftTecplotScratch);
}

}  // namespace korv
