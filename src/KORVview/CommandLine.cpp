/*
 * Sorts the program's arguments into a table of switches and then turns that table into settings
 * and options. CommandLineSwitches::parse knows no switch by name; parseCommandLine asks for each
 * one in a fixed order, and this order decides which result wins when several apply. Settings and
 * options are written along the way, so after a result of 0 or 2 they may be filled in part.
 */
#include "CommandLine.h"

#include "Banner.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <cctype>
#include <iostream>
#include <set>
#include <sstream>

namespace Korvella {

namespace {

bool isSwitch(const std::string& argument) {
  // The cast is needed because std::isdigit is undefined for negative character values. A lone "-"
  // is a value, while "-.5" counts as a switch, its second character being no digit.
  return argument.size() >= 2 && argument[0] == '-' &&
         !std::isdigit(static_cast<unsigned char>(argument[1]));
}

// Reports a wrong argument count of a one-argument switch; false when it was reported.
bool oneArgument(const CommandLineSwitches& switches, const std::string& name,
                 const std::string& longName) {
  // Call this after hasSwitch: an absent switch gives -1, which would be reported as too many
  // arguments.
  const int count = switches.getNumArguments(name);
  if (count == 1) return true;
  getMessageReporter().report(3, std::string(count == 0 ? "Not enough" : "Too many") +
                                     " arguments are given.\nThe commandline switch '" +
                                     longName + "' requires one argument.");
  return false;
}

void printHelp() {
  std::cout << std::endl
            << "Following command line arguments are supported: " << std::endl
            << "----------------------------------------------- " << std::endl
            << "\t-version  \t\t : display KORVELLA version (0 args)" << std::endl
            << "\t-h  \t\t\t : display help information (0 args)" << std::endl
            << "\t-f \"filename.krc\" \t : name of commandfile to be executed (1 arg)" << std::endl
            << "\t-t \t\t\t : parse input file and validate for errors (in combination with -f) "
               "(0 arg)"
            << std::endl
            << "\t-b  \t\t\t : no user inputs required (0 args)" << std::endl
            << "\t-verbose \t\t : detailed information outputs (0 args)" << std::endl
            << "\t-no_cls \t\t : no clear screen (0 args)" << std::endl
            << "\t-log \t\t\t : log level of output (1 arg, [1-4])" << std::endl
            << "\t-doc \t\t\t : output of documentation in html-format" << std::endl
            << "----------------------------------------------- " << std::endl
            << std::endl;
}

bool isKnown(const std::string& name) {
  // A new switch needs an entry here, or parseCommandLine ends with 0 even after evaluating it.
  // The text of printHelp is kept separately.
  static const std::set<std::string> known = {"-b",       "-f", "-version", "-h",  "-no_cls",
                                              "-log",     "-verbose", "-t", "-doc"};
  // Something must follow the prefix: "-psn" alone has four characters and is unknown.
  return known.count(name) > 0 || (name.size() >= 5 && name.compare(0, 4, "-psn") == 0);
}

}  // namespace

int CommandLineSwitches::parse(int argc, const char* const* argv) {
  table_.clear();
  std::string recent;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!isSwitch(argument)) {
      // Before the first switch, recent is empty and matches no entry, so leading values are
      // dropped.
      const auto entry = table_.find(recent);
      if (entry != table_.end()) entry->second.push_back(argument);
      continue;
    }
    recent = argument;
    std::vector<std::string> arguments;
    // The increment consumes the value, so the loop does not meet it again. With "-f a -f b c" the
    // second -f takes b, but emplace leaves the first entry alone; c is then appended to it, which
    // gives a and c.
    if (i + 1 < argc && !isSwitch(argv[i + 1])) arguments.push_back(argv[++i]);
    table_.emplace(argument, std::move(arguments));  // a repeated switch keeps its first entry
  }
  return static_cast<int>(table_.size());
}

bool CommandLineSwitches::hasSwitch(const std::string& name) const {
  return table_.count(name) > 0;
}

int CommandLineSwitches::getNumArguments(const std::string& name) const {
  const auto entry = table_.find(name);
  return entry == table_.end() ? -1 : static_cast<int>(entry->second.size());
}

std::string CommandLineSwitches::getArgument(const std::string& name, int index,
                                             const std::string& defaultValue) const {
  const auto entry = table_.find(name);
  // A negative index is ruled out before the cast to std::size_t below; an absent switch and an
  // index past the end also give the default.
  if (entry == table_.end() || index < 0 || index >= static_cast<int>(entry->second.size()))
    return defaultValue;
  return entry->second[static_cast<std::size_t>(index)];
}

int parseCommandLine(int argc, const char* const* argv, Settings& settings,
                     DesktopOptions& options) {
  CommandLineSwitches switches;
  switches.parse(argc, argv);
  settings.nonInteractive = switches.hasSwitch("-b");
  if (switches.hasSwitch("-f")) {
    // Comes before -version and -h, so a wrong count for -f gives 0 even if one of those is
    // present.
    if (!oneArgument(switches, "-f", "file")) return 0;
    options.commandFile = switches.getArgument("-f", 0, "");
  }
  if (switches.hasSwitch("-version")) {
    std::cout << std::endl
              << "KORVELLA version " << desktopVersionText << std::endl
              << "Release dat: " << desktopReleaseDate << std::endl
              << std::endl;
    // Returns before the search for unknown switches, so -version together with an unknown switch
    // still gives 2.
    return 2;
  }
  if (switches.hasSwitch("-h")) {
    printHelp();
    return 2;
  }
  options.clearScreen = !switches.hasSwitch("-no_cls");
  settings.verbosity = 3;
  if (switches.hasSwitch("-log")) {
    if (!oneArgument(switches, "-log", "log")) return 0;
    int level = 0;
    // Text that does not start with a number gives level 0, and "2x" gives 2. The initial 0
    // matters for an empty argument, where the extraction leaves the variable untouched.
    std::istringstream(switches.getArgument("-log", 0, "")) >> level;
    settings.verbosity = level;
  }
  options.verbose = switches.hasSwitch("-verbose");
  // Must follow the -log step, because it overrides the level given there.
  if (options.verbose) settings.verbosity = 6;
  options.checkInputOnly = switches.hasSwitch("-t");
  if (switches.hasSwitch("-doc")) options.writeDocumentation = true;
  // Stops at the first unknown name in the table's ascending order, not in the order typed: "-zz
  // -aa" reports -aa.
  for (const auto& entry : switches.table())
    if (!isKnown(entry.first)) {
      getMessageReporter().report(3, "The commandline switch '" + entry.first +
                                         "' is unknwon !!! Use -h for help menu ...");
      return 0;
    }
  return 1;
}

}  // namespace Korvella
