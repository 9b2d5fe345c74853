// The worker frame seen from outside: the test worker program is started as a real process
// and its standard output, error stream and exit code are compared with what the frame
// promises.
#include <gtest/gtest.h>

#include "ProcessRun.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using korv::testing::ProcessResult;

// CTest runs every case as its own process, in parallel: each process gets its own folder.
const fs::path tmpDir =
    fs::path(KORV_TEST_TMP) / ("frame_process_" + std::to_string(::getpid()));

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Starts the test worker with args and collects what it printed.
ProcessResult runWorker(const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment = {}) {
  korv::testing::ProcessOptions options;
  options.extraEnvironment = extraEnvironment;
  return korv::testing::runProcess(KORV_FRAME_TEST_WORKER, args, tmpDir.string(), options);
}

const std::string banner = "KORVELLA v4.2.0 (v4.2.0)\nKORVTEST frame binary\n";
const std::string closingBlock =
    "\n" + std::string(60, '-') + "\n KORVELLA successfully processed all necessary jobs!\n\n";
const std::string killedLine = " -> ... unfortunately KORVELLA is killed!\n";
const std::string workerRan = " -> test worker ran";

class FrameProcess : public testing::Test {
protected:
  static void SetUpTestSuite() {
    fs::create_directories(tmpDir);
    const std::map<std::string, std::string> configs = {
        {"valid",
         R"({"SIMULATION": {"TIME": {"start": 0, "end": 3600, "out": 60}, "OUTPUT": []}})"},
        {"warning",
         R"({"SIMULATION": {"note": 1, "TIME": {"start": 0, "end": 1, "out": 1}, "OUTPUT": []}})"},
        {"invalid", R"({"SIMULATION": {"TIME": {"start": 0, "out": 60}, "OUTPUT": []}})"},
        {"broken", R"({"SIMULATION": )"},
    };
    for (const auto& [name, text] : configs) writeFile(config(name), text);
  }

  static std::string config(const std::string& name) {
    return (tmpDir / (name + ".json")).string();
  }

  static bool hasClosingBlock(const ProcessResult& r) {
    return r.out.find(std::string(60, '-')) != std::string::npos ||
           r.out.find("successfully processed") != std::string::npos;
  }
};

// Every start prints the banner first; only a run that ends normally prints the closing block.
struct Case {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  bool runs;           // runProgram gets to do its work
  const char* outHas;
  const char* errIs;   // the whole error stream, when given
  const char* errHas;  // a part of the error stream, when given
};

// Failure messages name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrameProcessCase : public FrameProcess, public testing::WithParamInterface<Case> {};

TEST_P(FrameProcessCase, PrintsAndExitsAsPromised) {
  Case c = GetParam();
  for (auto& a : c.args)
    if (!a.empty() && a[0] == '@') a = config(a.substr(1));
  const ProcessResult r = runWorker(c.args);

  EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
  EXPECT_EQ(r.out.rfind(banner, 0), 0u) << r.out;
  if (c.outHas) {
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
  }
  if (c.errIs) {
    EXPECT_EQ(r.err, c.errIs);
  }
  if (c.errHas) {
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
  EXPECT_EQ(r.out.find(workerRan) != std::string::npos, c.runs) << r.out;
  EXPECT_EQ(hasClosingBlock(r), c.runs) << r.out;
}

const std::string missingFile = (tmpDir / "no_such_config.json").string();
const std::string notFound = " -> configuration file not found: " + missingFile + "\n" + killedLine;
// A refused configuration names its file on the error stream, and every report line of a place
// in it starts with the file's path.
std::string validationFailed(const std::string& name) {
  return " -> The configuration file '" + (tmpDir / (name + ".json")).string() +
         "' holds errors (listed above).\n -> Terminating KORVELLA due to JSON validation errors.\n" + killedLine;
}
const std::string invalidRefused = validationFailed("invalid");
const std::string brokenRefused = validationFailed("broken");
const std::string missingEnd = (tmpDir / "invalid.json").string() + ": /SIMULATION/TIME/end: Error: This item is required but missing.\n";
const std::string unusedNote = (tmpDir / "warning.json").string() + ": /SIMULATION/note: Warning: The value of this item will not be used.\n";
const std::string korvFailure = " -> test worker failed on request\n -> by --fail korv\n" + killedLine;
const std::string stdFailure =
    " -> unhandled exception (actually, this should never happen)\n -> a standard failure\n" +
    killedLine;
const std::string argFailure = " -> error: bad value for arg Argument: fail\n" + killedLine;

const Case cases[] = {
    {"NoArguments", {}, 1, false, nullptr, nullptr, "Required argument missing: file"},
    {"Help", {"--help"}, 0, false, "This is the 'simulation' binary of the KORVELLA framework.", "",
     nullptr},
    {"Version", {"--version"}, 0, false, "version: v4.2.0", "", nullptr},
    {"ThreadsNotANumber", {"-f", "@valid", "-n", "many"}, 1, false, nullptr, nullptr, "PARSE ERROR"},
    {"ThreadsWithoutValue", {"-f", "@valid", "-n"}, 1, false, nullptr, nullptr, "PARSE ERROR"},
    {"UnknownOption", {"-f", "@valid", "--bogus", "1"}, 1, false, nullptr, nullptr, "PARSE ERROR"},
    {"ZeroThreads", {"-f", "@valid", "-n", "0"}, 1, false, nullptr,
     " -> the number of threads (-n) must be at least 1, got 0.\n -> ... unfortunately KORVELLA "
     "is killed!\n",
     nullptr},
    {"NegativeThreads", {"-f", "@valid", "--nthreads", "-3"}, 1, false, nullptr, nullptr,
     "must be at least 1, got -3."},
    {"FileNotFound", {"-f", missingFile}, 1, false, nullptr, notFound.c_str(), nullptr},
    {"ValidationErrors", {"-f", "@invalid"}, 1, false, missingEnd.c_str(), invalidRefused.c_str(), nullptr},
    {"UnparsableConfiguration", {"-f", "@broken"}, 1, false, "broken.json' failed: [json.exception.parse_error.101] "
     "parse error at line 1, column 16",
     brokenRefused.c_str(), nullptr},
    {"KorvExceptionInRun", {"-f", "@valid", "--fail", "korv"}, 1, false, nullptr, korvFailure.c_str(),
     nullptr},
    {"StdExceptionInRun", {"-f", "@valid", "--fail", "std"}, 1, false, nullptr, stdFailure.c_str(),
     nullptr},
    {"CommandLineErrorInRun", {"-f", "@valid", "-x", "arg"}, 1, false, nullptr, argFailure.c_str(),
     nullptr},
    {"RanWithValidConfiguration", {"-f", "@valid"}, 0, true, " -> test worker ran with 1 threads", "",
     nullptr},
    {"RanWithWarningsOnly", {"-f", "@warning"}, 0, true, unusedNote.c_str(), "", nullptr},
    {"RanWithAllCommonOptions",
     {"--file", "@valid", "-l", "-7", "-a", "any text", "--nthreads", "4"}, 0, true,
     " -> test worker ran with 4 threads", "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Starts, FrameProcessCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A write past the file-size limit (prlimit, the signal as the system sets it) fails as on a full
// disk: the worker names the file and ends with exit 1 instead of being killed by SIGXFSZ.
TEST_F(FrameProcess, AWritePastTheFileSizeLimitFailsNamingTheFile) {
  korv::testing::ProcessOptions options;
  options.workingFolder = tmpDir.string();
  const ProcessResult r = korv::testing::runProcess(
      "/usr/bin/prlimit", {"--fsize=4096", KORV_FRAME_TEST_WORKER, "-f", config("valid"), "--fail", "big"}, tmpDir.string(),
      options);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, " -> Writing the file 'big.dat' failed: File too large.\n" + killedLine);
}

TEST_F(FrameProcess, SuccessfulRunEndsWithClosingBlock) {
  const ProcessResult r = runWorker({"-f", config("valid")});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, banner + workerRan + " with 1 threads\n" + closingBlock);
  EXPECT_EQ(r.err, "");
}

TEST_F(FrameProcess, OptionDefinedTwiceIsReportedAndKills) {
  const ProcessResult r = runWorker({"-f", config("valid")}, {"KORV_TEST_WORKER_CLASH=1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind(" -> error: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(" for arg Argument: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(killedLine), std::string::npos) << r.err;
  EXPECT_FALSE(hasClosingBlock(r)) << r.out;
}

}  // namespace
