// The command line of KRv4_desktop: a table of switches and their arguments, evaluated into
// the engine's settings (log level, non-interactive flag) and the program's own options.
//
//   -version, -h        print the version or help text (result 2: the program ends with 0)
//   -f <file>           the command file
//   -t, -doc, -b        check the command file, write the reference pages, run it in the
//                       console; none: the window
//   -log <n>, -verbose  the log level (-verbose: 6); -no_cls; -psn... (ignored)
//
// An argument is a switch when it has two or more characters, starts with '-' and its second
// character is no digit (so -5 and -0.3 are values). A switch takes the next argument when
// that is no switch; a repeated switch keeps its first entry; further values go to the most
// recent switch. Every problem is one information message and result 0 (exit code 1).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Korvella {

struct Settings;

// What the switches decide beyond the engine's settings.
struct DesktopOptions {
  std::string commandFile;  // -f as given; then the command file's path without ".krc"
  bool verbose = false;
  bool clearScreen = true;
  bool checkInputOnly = false;
  bool writeDocumentation = false;
};

class CommandLineSwitches {
public:
  // Empties the table and fills it from the arguments after the program name; the number of
  // switches.
  int parse(int argc, const char* const* argv);
  bool hasSwitch(const std::string& name) const;
  // -1 when the switch is absent.
  int getNumArguments(const std::string& name) const;
  std::string getArgument(const std::string& name, int index,
                          const std::string& defaultValue) const;
  // Ascending by name.
  const std::map<std::string, std::vector<std::string>>& table() const { return table_; }

private:
  std::map<std::string, std::vector<std::string>> table_;
};

// 0: a switch error (exit code 1); 1: go on; 2: help or version printed (exit code 0).
int parseCommandLine(int argc, const char* const* argv, Settings& settings,
                     DesktopOptions& options);

}  // namespace Korvella
