#include "ProcessRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace korv::testing {

namespace {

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

namespace {

const char* const strace = "/usr/bin/strace";

ProcessResult traced(std::vector<std::string> straceArguments, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& folder) {
  straceArguments.insert(straceArguments.begin(), {"-f", "-e", "trace=pwrite64"});
  straceArguments.push_back(program);
  straceArguments.insert(straceArguments.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"ASAN_OPTIONS=detect_leaks=0:exitcode=86", "OMP_WAIT_POLICY=passive"};
  return runProcess(strace, straceArguments, folder, options);
}

}  // namespace

bool straceInstalled() { return std::filesystem::exists(strace); }

int countWrites(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  static std::atomic<int> traceCounter{0};
  const std::string trace = folder + "/writes" + std::to_string(traceCounter++) + ".txt";
  if (traced({"-o", trace}, program, arguments, folder).exitCode != 0) return -1;
  std::istringstream lines(readTextFile(trace));
  int writes = 0;
  for (std::string line; std::getline(lines, line);) writes += line.find("pwrite64(") != std::string::npos;
  return writes;
}

ProcessResult killAtWrite(int write, const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder) {
  return traced({"-o", "/dev/null", "-e", "inject=pwrite64:signal=KILL:when=" + std::to_string(write)}, program,
                arguments, folder);
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& captureFolder, const ProcessOptions& options) {
  static std::atomic<int> runCounter{0};
  const std::string stem = captureFolder + "/run" + std::to_string(runCounter++);
  const std::string outPath = stem + ".out";
  const std::string errPath = stem + ".err";

  // Everything the child needs is built before the fork: after it, only system calls.
  std::vector<std::string> argumentTexts{program};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts(options.extraEnvironment);
  for (char** entry = environ; *entry; ++entry) environmentTexts.emplace_back(*entry);
  std::vector<char*> argv = pointersTo(argumentTexts);
  std::vector<char*> envp = pointersTo(environmentTexts);

  const pid_t child = fork();
  if (child == 0) {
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
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ProcessResult result;
  if (child < 0) return result;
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

}  // namespace korv::testing
