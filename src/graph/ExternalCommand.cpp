/*
 * Builds an argument array, starts the child and reduces its wait status to one number.
 */
#include "ExternalCommand.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace graph {

int runExternalCommand(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> store{program};
  store.insert(store.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of store, which must not change size from here on. The
  // closing null marks the array's end.
  std::vector<char*> argv;
  for (std::string& argument : store) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace graph
