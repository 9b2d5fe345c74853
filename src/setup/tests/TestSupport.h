// Helpers of the setup tests: a private temporary folder per test process, files, and running
// a program with its output captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace setuptest {

namespace fs = std::filesystem;

// CTest runs test cases in parallel processes: each gets its own folder.
inline fs::path tmpDir(const std::string& suite) {
  const fs::path dir = fs::path(KORV_TEST_TMP) / (suite + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct ProcessResult {
  std::string out;
  std::string err;
  int exitCode = -1;
};

// Runs program with args in folder; standard output and error are captured.
inline ProcessResult run(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
  const fs::path outPath = folder / "run.out";
  const fs::path errPath = folder / "run.err";
  std::vector<std::string> store{program};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

// A small mesh: the unit square as two triangles, a node string along its right side.
//   4 --- 3
//   | \ 2 |
//   | 1  \|     element 1 = (1, 2, 3), element 2 = (1, 3, 4)
//   1 --- 2
inline const char* const unitSquareMesh =
    "MESH2D\n"
    "# two triangles\n"
    "ND 1 0 0 1.5\n"
    "ND 2 1 0 1.0\n"
    "\n"
    "ND 3 1 1 1.0\n"
    "ND 4 0 1 1.5\n"
    "E3T 1 1 2 3 1 0.5\n"
    "E3T 2 1 3 4 2 0.25\n"
    "NS 2 -3 right\n";

}  // namespace setuptest
