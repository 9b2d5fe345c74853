/*
 * Clears away temporaries whose writing process has ended. removeLeftTemporaries hands
 * isLeftTemporaryOf to removeBeside as the test for each folder entry; that test cuts the process
 * number out of the name and probes it with signal 0, which delivers nothing. Folder and removal
 * errors end or skip work without being reported.
 */
#include "h5io/Temporaries.h"

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace h5io {

namespace {

// Whether a process of this number runs (one of another user's answers EPERM).
bool processRuns(const std::string& pid) {
  long number = 0;
  const auto [end, fault] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
  // kill treats zero and negative numbers as process groups, so they must not reach it. A number
  // that overflows long or pid_t names no process and counts as not running.
  if (fault != std::errc() || end != pid.data() + pid.size() || number <= 0 || number != static_cast<pid_t>(number))
    return false;
  return ::kill(static_cast<pid_t>(number), 0) == 0 || errno == EPERM;
}

}  // namespace

bool isLeftTemporaryOf(const std::string& name, const std::string& base) {
  const std::string stem = base + ".", end = ".tmp";
  if (name.size() <= stem.size() + end.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - end.size(), end.size(), end) != 0)
    return false;
  // With base "run.h5", the name "run.h5.4711.tmp" leaves "4711"; the length test above ensures at
  // least one character.
  const std::string pid = name.substr(stem.size(), name.size() - stem.size() - end.size());
  return std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }) && !processRuns(pid);
}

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
  // This process runs: its own temporaries stay like those of any other running process.
  const std::string base = std::filesystem::path(path).filename().string();
  removeBeside(path, [&](const std::string& name) { return isLeftTemporaryOf(name, base); });
}

}  // namespace h5io
