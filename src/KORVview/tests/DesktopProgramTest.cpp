// KRv4_desktop as a child process on small generated files: help and version, exit codes,
// checking a command file, the console run with its log files, and the reference pages.
#include "DesktopTestSupport.h"

#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace Korvella {
namespace {

using korv::testing::ProcessResult;
using test::DesktopFolder;
using test::unwrapped;

// The folder and the child processes come from DesktopFolder. Programs run with that folder as
// working folder, so relative names in the arguments and the names given to read, write and exists
// mean the same files.
class DesktopProgram : public ::testing::Test, public DesktopFolder {
protected:
  // True for a directory as well as for a file.
  bool exists(const std::string& name) const {
    return std::filesystem::exists(folder + "/" + name);
  }
};

TEST_F(DesktopProgram, HelpAndVersionPrintTheirTextsOnly) {
  // Help comes first in the arguments, so neither the absent command file nor the unknown "-zz"
  // after it turns the exit code into an error.
  const ProcessResult help = desktop({"-h", "-f", "absent.krc", "-zz"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out,
            "\nFollowing command line arguments are supported: \n"
            "----------------------------------------------- \n"
            "\t-version  \t\t : display KORVELLA version (0 args)\n"
            "\t-h  \t\t\t : display help information (0 args)\n"
            "\t-f \"filename.krc\" \t : name of commandfile to be executed (1 arg)\n"
            "\t-t \t\t\t : parse input file and validate for errors (in combination with -f) "
            "(0 arg)\n"
            "\t-b  \t\t\t : no user inputs required (0 args)\n"
            "\t-verbose \t\t : detailed information outputs (0 args)\n"
            "\t-no_cls \t\t : no clear screen (0 args)\n"
            "\t-log \t\t\t : log level of output (1 arg, [1-4])\n"
            "\t-doc \t\t\t : output of documentation in html-format\n"
            "----------------------------------------------- \n\n");
  // With both switches given, the one that comes first decides: the version text is printed and no
  // help follows.
  const ProcessResult version = desktop({"-version", "-h"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "\nKORVELLA version v2.8.2-94-ge3e99da21\nRelease dat: January-2023\n\n");
  // The child's XDG_CONFIG_HOME is the config directory in the test's folder, so a recorded
  // project would show up here and not in the user's own settings.
  EXPECT_FALSE(exists("config/korvella/kr.ini"));  // no project settings
}

TEST_F(DesktopProgram, ExitCodesOfTheModes) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* output;  // a part of the console text (output and error streams, unwrapped)
  };
  // The row with "-log 1" has an empty text, which is found in any output, so it checks the exit
  // code alone. A missing command file is no error for "-b", which ends with 0 and a hint, while
  // "-t" tries to read '.krc' and ends with 1.
  const Case cases[] = {
      {{"-style", "fusion"}, 1, "The commandline switch '-style' is unknwon"},
      {{"-log", "1", "-zz"}, 1, ""},
      {{"-f", "absent.krc"}, 1, "ERROR -> The command file './absent.krc' does not exist"},
      {{"-doc", "-f", "absent.krc"}, 1, "No commandfile for current scenario exists!!!"},
      {{"-b"}, 0, "Please define a valid command file using the -f <file> command switch"},
      {{"-t"}, 1, "InputParser: reading from file '.krc' failed"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = desktop(c.arguments);
    // Both streams are joined because the expected texts may come out on either; unwrapping lets a
    // text match that the console output breaks across lines.
    const std::string console = unwrapped(result.out + result.err);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << console;
    EXPECT_NE(console.find(c.output), std::string::npos) << c.arguments[0] << console;
  }
  // All rows ran in the same folder, so one check after the loop covers them, including the "-doc"
  // row that failed on its absent command file.
  EXPECT_FALSE(exists("doc_KORVELLA.html"));
}

TEST_F(DesktopProgram, ChecksACommandFileAndRecordsTheProject) {
  writeRiverModel();
  // "-doc" is given on purpose: together with "-t" it must not write any page, as checked below.
  const ProcessResult checked = desktop({"-t", "-b", "-doc", "-f", "model.krc"});
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("-> InputParser: your input file is syntactically correct ... \n"),
            std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find(" PROJECT DIRECTORY:\n\n .\n\n SCENARIO NAME:\n\n model\n"),
            std::string::npos);
  for (const char* line : {"│  Version v2.8.2-94-ge3e99da21 ", "│  January-2023 "})
    EXPECT_NE(checked.out.find(line), std::string::npos) << line << "\n" << checked.out;
  // The project is recorded as two lines, directory and scenario; the bare name "model.krc" gives
  // "." as the directory.
  EXPECT_EQ(read("config/korvella/kr.ini"), ".\nmodel\n");
  EXPECT_FALSE(exists("doc_KORVELLA.html"));  // check mode only
  // A console run writes this result file, so its absence shows that the check did not simulate.
  EXPECT_FALSE(exists("river_out.dat"));

  // Taking out the "=" makes a syntax error in one known line, which the message must then quote.
  std::string broken = test::riverModel;
  const std::string line = "total_run_time = 600";
  broken.replace(broken.find(line), line.size(), "total_run_time 600");
  write("broken.krc", broken);
  // The full path is used here so that the recorded directory changes from "." to the folder.
  const ProcessResult refused = desktop({"-t", "-f", folder + "/broken.krc"});
  EXPECT_EQ(refused.exitCode, 1);
  const std::string errors = unwrapped(refused.err);
  EXPECT_NE(errors.find("ERROR -> Your input file '" + folder + "/broken.krc' has errors."),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("total_run_time 600"), std::string::npos) << errors;
  // The project is recorded even though the file was refused, replacing the entry of the first
  // run.
  EXPECT_EQ(read("config/korvella/kr.ini"), folder + "\nbroken\n");
}

// The console run writes what the multi-domain program writes for the converted model, and
// logs the console text around the parsed command text.
TEST_F(DesktopProgram, ConsoleRunMatchesTheMultiDomainProgramAndLogsItsRun) {
  writeRiverModel();
  const ProcessResult run = desktop({"-b", "-f", "model.krc"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("-> End of program KORVELLA"), std::string::npos);

  // The reference run needs a folder other than that of the fixture, or the comparison below would
  // read one and the same river_out.dat twice.
  DesktopFolder chain;
  std::filesystem::create_directory(chain.folder);
  chain.writeRiverModel();
  // Each program reads the file the one before it wrote: model.krc becomes model.json, then
  // run.h5, which the last program runs. Hence the assertions, which stop at the first link that
  // fails.
  ASSERT_EQ(chain.run("KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
  ASSERT_EQ(chain.run("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"}).exitCode, 0);
  chain.write("sim.json", R"({"SIMULATION": {}})");
  const ProcessResult reference = chain.run("KRv4_KORVMD_omp", {"-f", "sim.json", "-r", "run.h5"});
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  // The results are compared as whole texts, so a difference in a single digit fails.
  EXPECT_EQ(read("river_out.dat"), chain.read("river_out.dat"));

  const std::string dashes = "// " + std::string(50, '-') + "\n";
  for (const char* name : {"model.log", "model.err"}) {
    const std::string log = read(name);
    // rfind with position 0 can match at the very start only, which makes this a prefix test. The
    // expected text stops after "started:" because the time differs from run to run.
    EXPECT_EQ(log.rfind(dashes + "// KORVELLA log file:\n// Version:  v2.8.2-94-ge3e99da21"
                                 "\n// krc file: ./model.krc\n// started:  ",
                        0),
              0u)
        << log;
    // The console text lies inside block comments: one opens after the header and, as the next
    // check shows, the last one closes at the very end of the log.
    EXPECT_NE(log.find(dashes + "/*\n"), std::string::npos) << name;
    EXPECT_EQ(log.substr(log.size() - 4), "\n*/\n") << name;
  }
  // The command text sits between "*/" and "/*" and parses back into the tree it came from.
  const std::string log = read("model.log");
  // The 3 skips the comment end and its line break, so that start is the first character of the
  // command text.
  const std::size_t start = log.find("*/\n") + 3;
  const std::size_t end = log.find("\n/*\n", start);
  ASSERT_NE(end, std::string::npos);
  const std::string commandText = log.substr(start, end - start);
  KORVparse::KorvellaInputRoot logged;
  std::istringstream in(commandText);
  KORVparse::InputParser(&logged).parse(in, true, "model.log");
  std::ostringstream printed;
  logged.print(printed, 0);
  // Parsing and printing again must give the same characters, which shows that the logged text is
  // complete and in the printed form of the tree.
  EXPECT_EQ(printed.str(), commandText);
  EXPECT_NE(commandText.find("region_name = river"), std::string::npos);
  EXPECT_NE(log.find("-> Domain: Finished simulation."), std::string::npos);
}

// An error of a console run, in its set-up (a section of the chain missing from the geometry,
// found by the input checks) or
// in a step (an inflow for which the boundary finds no level), ends it as the engine shows errors:
// "ERROR -> " and the text on the error stream (and in the ".err" log), the stop line last on
// the output stream, exit code 1.
TEST_F(DesktopProgram, AnErrorOfAConsoleRunEndsWithTheEngineErrorLines) {
  // Each case spoils one file of an otherwise good model. Nine sections leave out CS10, which the
  // cross_section_order of model.krc still names; the huge inflow is readable but has no level to
  // match it once the run steps.
  const struct {
    const char* what;
    std::function<void(const DesktopProgram&)> damage;
    const char* error;
  } cases[] = {
      {"set-up", [](const DesktopProgram& t) { t.write("river.krg", test::riverGeometry(9)); },
       "Cross section 'CS10' could not be found in the geometry file './river.krg'!"},
      {"step", [](const DesktopProgram& t) { t.write("inflow.txt", "0 1e250\n100000 1e250\n"); },
       "The hydrograph boundary finds no normal-flow level in the cross section 'CS1' for the discharge 1e+250 "
       "m3/s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew in each round, before the damage: otherwise the second case would still have
    // the nine-section geometry of the first and stop in its set-up.
    writeRiverModel();
    c.damage(*this);
    const ProcessResult run = desktop({"-b", "-f", "model.krc"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string errors = unwrapped(run.err);
    // The line break in front requires the marker at the start of a line; the error text is then
    // looked for from there on, so an earlier mention does not count.
    const std::size_t at = errors.find("\nERROR -> ");
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(errors.find(c.error, at), std::string::npos) << run.err;
    EXPECT_NE(unwrapped(read("model.err")).find(c.error), std::string::npos);
    const std::string stopLine = "Simulation stopped due to error(s).\n";
    // Without this check a shorter output would make the unsigned subtraction below wrap round,
    // and substr would throw.
    ASSERT_GE(run.out.size(), stopLine.size());
    EXPECT_EQ(run.out.substr(run.out.size() - stopLine.size()), stopLine);
  }
}

TEST_F(DesktopProgram, WritesTheReferencePagesOrNamesTheOneItCannotWrite) {
  // Without a command file "-doc" succeeds, unlike "-doc" with an absent one in the table of exit
  // codes.
  const ProcessResult written = desktop({"-doc"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_TRUE(exists("doc_KORVELLA.html"));
  EXPECT_TRUE(exists("doc_KORVCHAIN_GEOMETRY.html"));

  // A directory in the place of the page cannot be opened as a file for writing, whatever rights
  // the user has. The page has to be removed first, as a directory cannot be created over an
  // existing file.
  std::filesystem::remove(folder + "/doc_KORVELLA.html");
  std::filesystem::create_directory(folder + "/doc_KORVELLA.html");
  const ProcessResult refused = desktop({"-doc"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(
      unwrapped(refused.err).find("The reference page './doc_KORVELLA.html' cannot be written."),
      std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace Korvella
