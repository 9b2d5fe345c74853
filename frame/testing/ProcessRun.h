// Runs a program of the build as a child process, for tests that check a program from outside:
// its exit code and what it printed on standard output and the error stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv::testing {

struct ProcessResult {
  int exitCode = -1;  // the exit status, or 128 + signal number when a signal ended the child
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string workingFolder;                  // where the child runs; empty: the test's own
  std::vector<std::string> extraEnvironment;  // "NAME=value" entries put before the inherited ones
  std::function<void(int)> whileRunning;      // called with the child's process id right after start
  // Above 0: the largest file the child may write (RLIMIT_FSIZE), SIGXFSZ ignored, so that a write
  // past it fails as on a full disk (the files that capture its output are bound by it too).
  std::uint64_t fileSizeLimit = 0;
  // The child as an unprivileged user ("nobody", 65534) when the test runs as root, so that the
  // permissions of files and folders bind it as they bind a user (root passes them all).
  bool unprivileged = false;
};

// The user id an unprivileged child runs as.
inline constexpr unsigned unprivilegedUser = 65534;

// Runs program (a path) with arguments; standard input is /dev/null, standard output and error
// are captured through files in captureFolder (which must exist).
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& captureFolder, const ProcessOptions& options = {});

std::string readTextFile(const std::string& path);
// The first `from` in text replaced by `to`; a text without `from` throws, naming it, so that an
// edit of a model that no longer applies fails its test instead of running the model unchanged.
void replaceOnce(std::string& text, const std::string& from, const std::string& to);
// The same in the file at path, rewritten.
void replaceInFile(const std::string& path, const std::string& from, const std::string& to);

// The kill tests' use of strace (Debian's strace, scripts/install-deps.sh): the program (a path)
// with its arguments in `folder` under the tracer, its threads followed. The leak checker of a
// sanitizer build is off there: it cannot work under a tracer.
bool straceInstalled();
// One call of a traced run: its name, the path it acts on (the file of its first argument where
// that is a file descriptor, else its first quoted name) and its second quoted name (a rename's
// or link's target).
struct TracedCall {
  std::string name;
  std::string path;
  std::string target;
  int thread = 0;  // the thread that made it (strace counts each thread's calls apart)
};
// The calls of a whole run that strace traces (calls: its -e trace= list, "pwrite64,fsync"), in
// order; empty when the run did not end with exit code 0.
std::vector<TracedCall> traceCalls(const std::string& calls, const std::string& program,
                                   const std::vector<std::string>& arguments, const std::string& folder);
// The flushes of a traced run (traceCalls of pwrite64 and unlink at least) that wrote into the
// flushed bytes of the file at path, as h5io's committing driver makes them: the calls from the
// first write into its journal "<file>.journal" to the journal's unlink. Files are told by their
// names, whatever folder the program named them with.
struct TracedFlush {
  std::size_t begin = 0, end = 0;   // in the calls
  std::vector<int> writesIntoFile;  // after the journal, as killAtWrite counts writes (from 1)
};
std::vector<TracedFlush> flushesOf(const std::vector<TracedCall>& calls, const std::string& path);
// The number of pwrite64 calls of a whole run (-1 when it did not end with exit code 0).
int countWrites(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);
// The run stopped by SIGKILL at its write-th pwrite64 (exit code 128 + 9).
ProcessResult killAtWrite(int write, const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder);
// The run stopped by SIGKILL at the number-th call of `call` ("rename", "write") of one of its
// threads: strace counts each thread's calls apart (traceCalls tells them by their thread).
ProcessResult killAtCall(int number, const std::string& call, const std::string& program,
                         const std::vector<std::string>& arguments, const std::string& folder);

// Copies of the folder beside it as users make them: "<folder>_cp_a" (cp -a), "<folder>_cp_r"
// (cp -r) and "<folder>_tar" (tar into a new folder), replacing earlier ones; their paths and
// the folder's own last, for a test that reads each (the folder itself once its copies exist).
// Throws std::runtime_error when a copy fails.
std::vector<std::string> copiesAsUsersMakeThem(const std::string& folder);

// For a whileRunning: deletes the file once it holds more than `bytes` bytes, polling every
// millisecond for at most `seconds`; true when it was deleted.
bool deleteOnceWritten(const std::string& path, std::uintmax_t bytes, double seconds = 60.0);
// For a whileRunning: lets the child run in slices of about a millisecond and holds it still
// (SIGSTOP) between them; once `seen` (asked while it is held) says so, kills it (SIGKILL) as it
// is held, so that the files are as `seen` found them. False when the child ended first or
// `seconds` passed (it then runs on).
bool killWhenSeen(int child, const std::function<bool()>& seen, double seconds = 120.0);

// A file-size limit on the test's own process, SIGXFSZ ignored, so that a write past it fails as
// on a full disk; lifted when it goes.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::uintmax_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  std::uintmax_t before_ = 0, ceiling_ = 0;  // the soft and hard limits it found
  void (*ignored_)(int) = nullptr;
};

}  // namespace korv::testing
