// The switches of KRv4_desktop and the project of a command-file name.
#include "CommandLine.h"
#include "ProjectSettings.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvella {
namespace {

using test::consoleOf;

// One row of the table: the arguments, what parseCommandLine must return for them, and what it
// must leave in the settings, the options and the output.
struct SwitchCase {
  std::vector<const char*> arguments;  // after the program name
  // In the table, 1 goes with arguments evaluated to the end, 0 with a refused switch or a wrong
  // number of values, and 2 with a printed help or version text.
  int result;
  int logLevel;             // after the evaluation (checked when the result is 1)
  const char* commandFile;  // after the evaluation
  const char* output;       // a part of the standard output; "" for none at all
};

class Switches : public test::SettingsGuard {};

TEST_F(Switches, EvaluateInTheirOrderIntoSettingsAndOptions) {
  // The reporter indents the line after a line break by three blanks.
  const std::string tooMany =
      "-> Too many arguments are given.\n   The commandline switch 'file' requires one argument.\n";
  // The rows hold pointers from tooMany.c_str(), so that string must outlive the table. A repeated
  // "-f" does not count the value right after it: "-f a -f b" passes with "a", and only the
  // further "c" makes it too many. "-verbose" wins over "-log 2" in either order, giving 6 both
  // times, and "-log x" gives 0.
  const SwitchCase cases[] = {
      {{}, 1, 3, "", ""},
      {{"model.krc"}, 1, 3, "", ""},  // a value before any switch
      {{"-f", "a", "-f", "b"}, 1, 3, "a", ""},
      {{"-f", "a", "b"}, 0, 3, "", tooMany.c_str()},
      {{"-f", "a", "-f", "b", "c"}, 0, 3, "", tooMany.c_str()},
      {{"-f"}, 0, 3, "",
       "-> Not enough arguments are given.\n   The commandline switch 'file' requires one "
       "argument.\n"},
      {{"-f", "-version"}, 0, 3, "", "Not enough arguments"},
      {{"-log"}, 0, 3, "", "The commandline switch 'log' requires one argument."},
      {{"-log", "-1"}, 1, -1, "", ""},
      {{"-log", "x"}, 1, 0, "", ""},
      {{"-log", "2", "-verbose"}, 1, 6, "", ""},
      {{"-verbose", "-log", "2"}, 1, 6, "", ""},
      {{"-b", "ignored", "-t", "-doc", "-no_cls", "-f", "m.krc"}, 1, 3, "m.krc", ""},
      {{"-psn_0_12345"}, 1, 3, "", ""},
      {{"-psn"}, 0, 3, "", "The commandline switch '-psn' is unknwon !!! Use -h for help menu ..."},
      {{"-y", "-x"}, 0, 3, "", "'-x' is unknwon"},
      {{"-style", "fusion"}, 0, 3, "", "'-style' is unknwon"},
      {{"-log", "1", "-q"}, 0, 1, "", ""},  // the message is below the log level
      {{"-h", "-zz"}, 2, 3, "", "Following command line arguments are supported: "},
      {{"-h", "-version"}, 2, 3, "", "KORVELLA version "},
  };
  for (const SwitchCase& c : cases) {
    // The program name takes position 0 as in a real argv, so the arguments of the row start at
    // position 1.
    std::vector<const char*> argv{"KRv4_desktop"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    Settings& settings = getSettings();
    // Set anew for each row, because a row such as "-log 2 -verbose" leaves 6 behind and the rows
    // without a log switch expect 3.
    settings.verbosity = 3;
    DesktopOptions options;
    // None of the rows expects -1, so a result that was not filled in cannot pass for a real one.
    int result = -1;
    // The call runs inside consoleOf so that its output lands in console.out; the return value
    // comes out through the captured reference.
    const test::Console console = consoleOf([&] {
      result = parseCommandLine(static_cast<int>(argv.size()), argv.data(), settings, options);
    });
    std::string label;
    for (const char* argument : c.arguments) label += std::string(argument) + " ";
    EXPECT_EQ(result, c.result) << label << console.out;
    if (c.result == 1) {
      EXPECT_EQ(settings.verbosity, c.logLevel) << label;
    }
    // Compared for refused rows too: "-f a b" must leave the command file empty rather than half
    // evaluated.
    EXPECT_EQ(options.commandFile, c.commandFile) << label;
    // The empty text needs its own branch, since find("") succeeds in any string and would accept
    // unwanted output.
    if (*c.output == '\0')
      EXPECT_EQ(console.out, "") << label;
    else
      EXPECT_NE(console.out.find(c.output), std::string::npos) << label << console.out;
  }
}

TEST_F(Switches, SetTheFlagsTheyName) {
  const char* argv[] = {"KRv4_desktop", "-b", "-t", "-doc", "-no_cls", "-verbose"};
  Settings& settings = getSettings();
  DesktopOptions options;
  // The count of 6 is the program name and five switches.
  ASSERT_EQ(parseCommandLine(6, argv, settings, options), 1);
  EXPECT_TRUE(settings.nonInteractive);
  EXPECT_TRUE(options.checkInputOnly);
  EXPECT_TRUE(options.writeDocumentation);
  EXPECT_FALSE(options.clearScreen);
  EXPECT_TRUE(options.verbose);

  // The same settings object is parsed into again, with -b still set from above. That
  // nonInteractive is false afterwards shows that a parse resets the flag instead of only ever
  // setting it.
  const char* none[] = {"KRv4_desktop"};
  DesktopOptions defaults;
  ASSERT_EQ(parseCommandLine(1, none, settings, defaults), 1);
  EXPECT_FALSE(settings.nonInteractive);
  EXPECT_FALSE(defaults.checkInputOnly);
  // This flag works the other way round from the rest: it is on by default, and -no_cls turns it
  // off.
  EXPECT_TRUE(defaults.clearScreen);
}

TEST(SwitchTable, CollectsValuesForTheMostRecentSwitch) {
  // "x" stands before any switch and is dropped. "-5" and a lone "-" count as values, not as
  // switches. The repeated "-a" drops the "3" right after it and appends "4" to the values
  // collected earlier.
  const char* argv[] = {"p", "x", "-a", "1", "2", "-5", "-b", "-", "-a", "3", "4"};
  CommandLineSwitches switches;
  // The repeated "-a" counts once, so the result is 2 for "-a" and "-b".
  EXPECT_EQ(switches.parse(11, argv), 2);
  EXPECT_EQ(switches.getNumArguments("-a"), 4);  // 1, 2, -5 and, after the repetition, 4
  EXPECT_EQ(switches.getArgument("-a", 2, "none"), "-5");
  EXPECT_EQ(switches.getArgument("-a", 3, "none"), "4");
  EXPECT_EQ(switches.getArgument("-b", 0, "none"), "-");
  // An index past the last value gives the default passed in.
  EXPECT_EQ(switches.getArgument("-b", 1, "none"), "none");
  // A switch that was not given yields -1, which keeps it apart from one given without values.
  EXPECT_EQ(switches.getNumArguments("-c"), -1);
  // Parsing again with the program name alone gives 0: the switches of the earlier call are not
  // counted on.
  EXPECT_EQ(switches.parse(1, argv), 0);
}

TEST(ProjectOfACommandFile, SplitsAtTheLastSlash) {
  struct Case {
    const char* name;
    const char* directory;
    const char* scenario;
    const char* path;
  };
  // Only "/" separates; a backslash stays part of the scenario name. The extension is cut at the
  // last dot of the name, so the dot in "my.dir/run" is left alone and "model.old.krc" keeps
  // "model.old". The path always ends in ".krc", even for "river.txt", and the root directory does
  // not get a second slash.
  const Case cases[] = {
      {"run.krc", ".", "run", "./run.krc"},
      {"/home/user/runs/river.krc", "/home/user/runs", "river", "/home/user/runs/river.krc"},
      {"my.dir/run", "my.dir", "run", "my.dir/run.krc"},
      {"runs/sub\\river.txt", "runs", "sub\\river", "runs/sub\\river.krc"},
      {"runs\\river.krc", ".", "runs\\river", "./runs\\river.krc"},
      {"model.old.krc", ".", "model.old", "./model.old.krc"},
      {"runs/", "runs", "", "runs/.krc"},
      {"/model.krc", "/", "model", "/model.krc"},
  };
  for (const Case& c : cases) {
    const Project project = projectOf(c.name);
    EXPECT_EQ(project.directory, c.directory) << c.name;
    EXPECT_EQ(project.scenario, c.scenario) << c.name;
    EXPECT_EQ(project.commandFilePath, c.path) << c.name;
  }
  // The stem is directory, slash and scenario, here "runs" and "river", without the extension.
  EXPECT_EQ(projectOf("runs/river.krc").stem(), "runs/river");
}

}  // namespace
}  // namespace Korvella
