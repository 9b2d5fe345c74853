#include "OutputClaims.h"

#include "KorvException.h"
#include "Temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace korv {

namespace {

// The lock files open in this process, by their device and inode, and the places claimed in
// each. A descriptor of a lock file is never closed before the claims are given up: closing any
// descriptor of a file drops all the process's locks on it.
struct LockFile {
  int descriptor = -1;
  std::set<off_t> claimed;
};

struct Claims {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, LockFile> files;
  std::vector<int> descriptors;  // every one opened, the lock files' among them
  std::set<std::string> cleared;  // the files and folders whose dead runs' temporaries are gone
};

Claims& claims() {
  static Claims all;
  return all;
}

// The place of a name in the lock file: its FNV-1a digest in 62 bits, so that two names of one
// folder share a place with a chance of about one in 4e18.
off_t placeOf(const std::string& name) {
  std::uint64_t digest = 14695981039346656037ull;
  for (const unsigned char c : name) digest = (digest ^ c) * 1099511628211ull;
  return static_cast<off_t>(digest & ((std::uint64_t{1} << 62) - 1));
}

// "process <pid> (<its program>)", as far as this machine tells.
std::string processText(pid_t pid) {
  std::string text = "process " + std::to_string(pid);
  std::ifstream command("/proc/" + std::to_string(pid) + "/comm");
  std::string program;
  if (std::getline(command, program) && !program.empty()) text += " (" + program + ")";
  return text;
}

// Claims the place of the file (absolute) in its folder's lock file, under all.lock.
void claimPlace(Claims& all, const std::filesystem::path& file, const std::string& path) {
  const std::string lockPath = (file.parent_path() / outputClaimsFile).string();
  const off_t place = placeOf(file.filename().string());
  struct stat status {};
  auto known = ::stat(lockPath.c_str(), &status) == 0 ? all.files.find({status.st_dev, status.st_ino}) : all.files.end();
  if (known == all.files.end()) {
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return;
    all.descriptors.push_back(descriptor);
    if (::fstat(descriptor, &status) != 0) return;
    known = all.files.try_emplace({status.st_dev, status.st_ino}, LockFile{descriptor, {}}).first;
  }
  LockFile& lockFile = known->second;
  if (lockFile.claimed.count(place) > 0) return;

  struct flock claim {};
  claim.l_type = F_WRLCK;
  claim.l_whence = SEEK_SET;
  claim.l_start = place;
  claim.l_len = 1;
  // A holder that ends between the two calls leaves the place free: claimed at the next try.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (::fcntl(lockFile.descriptor, F_SETLK, &claim) == 0) {
      lockFile.claimed.insert(place);
      return;
    }
    if (errno != EACCES && errno != EAGAIN) return;  // no locks here: nothing to claim with
    struct flock holder = claim;
    if (::fcntl(lockFile.descriptor, F_GETLK, &holder) != 0) return;
    if (holder.l_type == F_UNLCK) continue;
    fail("The file '" + path + "' is being written by another run (" + processText(holder.l_pid) +
         "), which is still going on: two runs writing the same files would each take the other's results. "
         "Let that run end first, or start this one in another folder.");
  }
}

}  // namespace

void claimOutputFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path file = fs::absolute(fs::path(path), failed).lexically_normal();
  if (failed || !file.has_filename()) return;
  Claims& all = claims();
  const std::lock_guard<std::mutex> guard(all.lock);
  claimPlace(all, file, path);
  // Once the run holds the file: what dead runs left beside it goes, and in its folder their
  // Tecplot scratch files (which belong to no file's name).
  if (all.cleared.insert(file.string()).second) removeLeftTemporaries(file.string());
  if (all.cleared.insert(file.parent_path().string()).second) removeLeftTecplotScratch(file.parent_path().string());
}

void releaseOutputFiles() {
  Claims& all = claims();
  const std::lock_guard<std::mutex> guard(all.lock);
  for (const int descriptor : all.descriptors) ::close(descriptor);
  all.descriptors.clear();
  all.files.clear();
  all.cleared.clear();
}

}  // namespace korv
