/*
 * Keeps one process-wide list of paths with the device and inode each had when recorded, and
 * compares them with what the paths lead to when asked. The mutex guards each access to the list.
 */
#include "KORVcore/WrittenFiles.h"

#include <sys/stat.h>

#include <mutex>
#include <utility>

namespace Korvella {

namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
};

struct Record {
  std::string path;
  Identity identity;
};

// Lock and list are function-local statics, built on first use, so recording does not depend on
// the initialisation order of other units.
std::mutex& recordsLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Record>& records() {
  static std::vector<Record> list;
  return list;
}

bool identify(const std::string& path, Identity& identity) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  identity = {status.st_dev, status.st_ino};
  return true;
}

}  // namespace

void recordWrittenFile(const std::string& path, const std::string& nowAt) {
  // A file the writer has just made and that is gone already keeps no inode (0 is none), so
  // that it counts as vanished.
  Identity identity;
  // A rename within a file system keeps the inode, so the identity taken at the temporary still
  // holds at the final path.
  identify(nowAt.empty() ? path : nowAt, identity);
  const std::lock_guard<std::mutex> guard(recordsLock());
  for (Record& record : records())
    if (record.path == path) {
      // Overwriting in place keeps one entry per path and its original position.
      record.identity = identity;
      return;
    }
  records().push_back({path, identity});
}

std::vector<std::string> vanishedWrittenFiles() {
  const std::lock_guard<std::mutex> guard(recordsLock());
  std::vector<std::string> vanished;
  for (const Record& record : records()) {
    Identity now;
    if (!identify(record.path, now) || now.device != record.identity.device ||
        now.inode != record.identity.inode)
      vanished.push_back(record.path);
  }
  return vanished;
}

void forgetWrittenFiles() {
  const std::lock_guard<std::mutex> guard(recordsLock());
  records().clear();
}

}  // namespace Korvella
