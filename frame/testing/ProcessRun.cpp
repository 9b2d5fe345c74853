/*
 * Runs programs as child processes and collects their exit code and output, with tracing and
 * killing under strace built on top. Each run passes through runProcess, which forks, sends the
 * child's streams into files and reads them back once it has ended. A trace log goes through
 * callOf into a list of calls; flushesOf picks the journalled writes out of that list and numbers
 * them for killAtWrite. The polling helpers act on a child that is started but not yet reaped.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <csignal>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <thread>

extern char** environ;

namespace korv::testing {

namespace {

// The pointers lead into the strings' own buffers, so texts must outlive them and stay unchanged;
// the null pointer tells execve where the list ends.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("The text holds no '" + from + "'");
  text.replace(at, from.size(), to);
}

void replaceInFile(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = readTextFile(path);
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("The file '" + path + "' holds no '" + from + "'");
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

namespace {

const char* const strace = "/usr/bin/strace";

ProcessResult traced(std::vector<std::string> straceArguments, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& folder,
                     const std::string& calls = "pwrite64") {
  straceArguments.insert(straceArguments.begin(), {"-f", "-e", "trace=" + calls});
  straceArguments.push_back(program);
  straceArguments.insert(straceArguments.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"ASAN_OPTIONS=detect_leaks=0:exitcode=86", "OMP_WAIT_POLICY=passive"};
  return runProcess(strace, straceArguments, folder, options);
}

}  // namespace

bool straceInstalled() { return std::filesystem::exists(strace); }

namespace {

// The text of the quoted argument that begins at `at` (its opening quote), strace's escapes
// taken away; `at` then stands after its closing quote.
std::string quotedAt(const std::string& line, std::size_t& at) {
  std::string text;
  // A backslash is dropped and the character after it kept: a\"b is read as a"b, and the escaped
  // quote does not end the text.
  for (++at; at < line.size() && line[at] != '"'; ++at) text += line[at] == '\\' && at + 1 < line.size() ? line[++at] : line[at];
  ++at;
  return text;
}

// A line of strace -f -y: "<pid> <name>(<arguments>) = <result>", or the first part of a call
// another thread interrupted ("... <unfinished ...>"); the rest of such a call ("<... name
// resumed>"), signals and exits are no calls.
std::optional<TracedCall> callOf(const std::string& line) {
  const std::size_t open = line.find('(');
  if (open == std::string::npos || line.find("resumed>") != std::string::npos) return std::nullopt;
  std::size_t name = line.rfind(' ', open);
  name = name == std::string::npos ? 0 : name + 1;
  TracedCall call;
  call.name = line.substr(name, open - name);
  call.thread = std::atoi(line.c_str());
  if (call.name.empty() || !std::all_of(call.name.begin(), call.name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
      }))
    return std::nullopt;
  // A first argument that starts with a digit is a descriptor, which -y prints with its path:
  // 5</tmp/run.h5> gives /tmp/run.h5. Without a '<' both searches give npos and the path stays
  // empty.
  if (open + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[open + 1]))) {
    const std::size_t from = line.find('<', open), to = line.find('>', from);
    if (from != std::string::npos && to != std::string::npos) call.path = line.substr(from + 1, to - from - 1);
    return call;
  }
  std::size_t at = line.find('"', open);
  if (at == std::string::npos) return call;
  call.path = quotedAt(line, at);
  // Only a quoted text directly after the first is a target: rename("a", "b") gives b, unlink("a")
  // none. Adding 2 steps over the comma and the space onto the quote.
  if (line.compare(at, 3, ", \"") == 0) {
    at += 2;
    call.target = quotedAt(line, at);
  }
  return call;
}

}  // namespace

std::vector<TracedCall> traceCalls(const std::string& calls, const std::string& program,
                                   const std::vector<std::string>& arguments, const std::string& folder) {
  static std::atomic<int> traceCounter{0};
  const std::string trace = folder + "/calls" + std::to_string(traceCounter++) + ".txt";
  std::vector<TracedCall> found;
  // callOf needs the paths that -y adds to descriptors, and -o keeps the log out of the program's
  // error stream.
  if (traced({"-y", "-o", trace}, program, arguments, folder, calls).exitCode != 0) return found;
  std::istringstream lines(readTextFile(trace));
  for (std::string line; std::getline(lines, line);)
    if (std::optional<TracedCall> call = callOf(line)) found.push_back(*call);
  return found;
}

std::vector<TracedFlush> flushesOf(const std::vector<TracedCall>& calls, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(path).filename(), journal = file.string() + ".journal";
  std::vector<TracedFlush> flushes;
  std::optional<TracedFlush> open;
  // Counts the pwrite64 calls of all files and threads, from 1. strace counts each thread apart,
  // so a number is sure to fit killAtWrite only where a single thread makes the writes. The calls
  // journal write, file write, journal unlink give begin 0, end 2 and writesIntoFile {2}.
  int write = 0;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    const TracedCall& call = calls[c];
    const fs::path on = fs::path(call.path).filename();
    if (call.name == "pwrite64") ++write;
    if (call.name == "pwrite64" && on == journal && !open) {
      open.emplace();
      open->begin = c;
    }
    if (open && call.name == "pwrite64" && on == file) open->writesIntoFile.push_back(write);
    if (open && call.name == "unlink" && on == journal) {
      open->end = c;
      flushes.push_back(*open);
      open.reset();
    }
  }
  return flushes;
}

int countWrites(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  const std::vector<TracedCall> writes = traceCalls("pwrite64", program, arguments, folder);
  return writes.empty() ? -1 : static_cast<int>(writes.size());
}

ProcessResult killAtWrite(int write, const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder) {
  return killAtCall(write, "pwrite64", program, arguments, folder);
}

ProcessResult killAtCall(int number, const std::string& call, const std::string& program,
                         const std::vector<std::string>& arguments, const std::string& folder) {
  // The count of when= starts at 1; if no thread makes that many calls, nothing is killed and the
  // result is that of the whole run.
  return traced({"-o", "/dev/null", "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(number)}, program,
                arguments, folder, call);
}

std::vector<std::string> copiesAsUsersMakeThem(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path parent = fs::path(folder).parent_path();
  // The name goes into shell commands run in the parent folder, so it must hold no single quote
  // and no "%s" (the replacing loop would not end). A folder ending in a slash would leave it
  // empty.
  const std::string name = fs::path(folder).filename().string();
  ProcessOptions inParent;
  inParent.workingFolder = parent.string();
  std::vector<std::string> copies;
  for (const auto& [suffix, command] : {std::pair<std::string, std::string>{"_cp_a", "cp -a '%s' '%s_cp_a'"},
                                        {"_cp_r", "cp -r '%s' '%s_cp_r'"},
                                        {"_tar", "mkdir '%s_tar' && tar -C '%s' -cf - . | tar -C '%s_tar' -xf -"}}) {
    // An earlier copy has to go first: cp would put the folder inside an existing one, and mkdir
    // would fail.
    fs::remove_all(parent / (name + suffix));
    std::string line = command;
    for (std::size_t at; (at = line.find("%s")) != std::string::npos;) line.replace(at, 2, name);
    if (runProcess("/bin/sh", {"-c", line}, parent.string(), inParent).exitCode != 0)
      throw std::runtime_error("copying the folder '" + folder + "' failed: " + line);
    copies.push_back((parent / (name + suffix)).string());
  }
  copies.push_back(folder);
  return copies;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& captureFolder, const ProcessOptions& options) {
  static std::atomic<int> runCounter{0};
  // The child opens these files after its chdir while the parent reads them from its own
  // directory, so with a workingFolder set captureFolder has to be an absolute path.
  const std::string stem = captureFolder + "/run" + std::to_string(runCounter++);
  const std::string outPath = stem + ".out";
  const std::string errPath = stem + ".err";

  // Everything the child needs is built before the fork: after it, only system calls.
  std::vector<std::string> argumentTexts{program};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  // Where a name appears twice, getenv returns the first entry, so these win over the inherited
  // ones.
  std::vector<std::string> environmentTexts(options.extraEnvironment);
  for (char** entry = environ; *entry; ++entry) environmentTexts.emplace_back(*entry);
  std::vector<char*> argv = pointersTo(argumentTexts);
  std::vector<char*> envp = pointersTo(environmentTexts);

  // The test's other threads do not exist in the child, and a lock that one of them held, such as
  // the allocator's, would stay locked there.
  const pid_t child = fork();
  if (child == 0) {
    // _exit leaves out the test's exit handlers and buffered output; 126 marks a failed
    // preparation, 127 a program that could not be started.
    if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (options.fileSizeLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      // An ignored signal stays ignored across execve, whereas a handler would be reset.
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) _exit(126);
    }
    // The groups go first, since after setuid the child may no longer change them. The capture
    // files are already open, so the user needs no rights to them.
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(unprivilegedUser) != 0 || setuid(unprivilegedUser) != 0))
      _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ProcessResult result;
  if (child < 0) return result;
  // The child is reaped only after this returns, so its process id cannot pass to another process
  // meanwhile.
  if (options.whileRunning) options.whileRunning(child);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readTextFile(outPath);
  result.err = readTextFile(errPath);
  return result;
}

bool deleteOnceWritten(const std::string& path, std::uintmax_t bytes, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    if (!missing && size > bytes && std::filesystem::remove(path, missing)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool killWhenSeen(int child, const std::function<bool()>& seen, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (::kill(child, SIGSTOP) != 0) return false;
    siginfo_t state{};
    // kill can return before the child has stopped, so this waits for the stop. WNOWAIT leaves the
    // exit status of an ended child in place for the waitpid of runProcess.
    if (::waitid(P_PID, static_cast<id_t>(child), &state, WSTOPPED | WEXITED | WNOWAIT) != 0 || state.si_code != CLD_STOPPED)
      return false;  // ended: left to be reaped by its runner
    if (seen()) return ::kill(child, SIGKILL) == 0;
    ::kill(child, SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("The file-size limit cannot be read.");
  before_ = limit.rlim_cur;
  ceiling_ = limit.rlim_max;
  // Ignored before the limit is lowered, since the default action of SIGXFSZ ends the process.
  ignored_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered: raising a hard limit again takes privileges, and the
  // destructor could not restore it without them.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("The file-size limit cannot be set.");
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit limit{static_cast<rlim_t>(before_), static_cast<rlim_t>(ceiling_)};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, ignored_);
}

}  // namespace korv::testing
