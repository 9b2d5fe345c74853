// The three fronts seen from outside. Each case copies a front program and the fake worker
// (under the worker names it needs) into a folder of its own, since a front starts its worker
// from its own folder, runs the front there and checks which worker was started with which
// arguments, what the front printed and its exit code.
#include "TestFiles.h"

#include "KORVcore/ShapefileWriter.h"
#include "TecioCalls.h"

#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "TestFolder.h"


#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Full paths, set by macros. run() takes the file name from such a path for its copy, so a test
// passes the constant as it stands.
const std::string simulationFront = KORV_FRONT_SIMULATION;
const std::string setupFront = KORV_FRONT_SETUP;
const std::string resultsFront = KORV_FRONT_RESULTS;

// Small model texts that still name a domain. KORVHPC needs its plane member: with an empty
// KORVHPC object the setup front reports that there is no valid domain. KORVMD is accepted empty.
const std::string hpcModel = R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}})";
const std::string mdModel = R"({"SETUP":{"KORVMD":{}}})";

// What one run left behind, filled in by run(). The worker writes to the same output as its front,
// so worker and arguments are picked out of out, which also keeps the front's own lines.
struct FrontRun {
  std::string out;
  std::string err;
  int exitCode = -1;
  std::string worker;  // the name the fake worker was started under; empty when none ran
  Arguments arguments;  // what the fake worker received
};

// Gives each test one folder that holds the copied front, the fake workers and the files they
// write. A test installs the workers it wants found and then calls run(), which does not install
// one, so a test can also leave the worker out or change its mode first.
class FrontsProcess : public ::testing::Test {
protected:
  void SetUp() override {
    dir = korv::testing::testFolder();
  }
  void TearDown() override {
    // A failed test keeps its folder, so that its input files, worker.pid and worker.signal can be
    // looked at afterwards.
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The fake worker under the worker's name, beside the fronts.
  fs::path installWorker(const std::string& name) const {
    const fs::path target = dir / name;
    // Without overwrite_existing, copy_file throws when the target is already there.
    fs::copy_file(KORV_FAKE_WORKER, target, fs::copy_options::overwrite_existing);
    return target;
  }

  std::string modelFile(const std::string& text) const {
    // The name is the same on every call, so a second call in one test replaces the first model.
    const fs::path path = dir / "model.h5";
    frontstest::writeModelFile(path, text);
    return path;
  }

  // Copies the front into the folder and runs the copy; the fake worker ends with workerExit.
  // whileRunning gets the front's process id once it runs.
  FrontRun run(const std::string& front, const Arguments& args, const std::string& workerExit = "0",
               std::function<void(int)> whileRunning = {}) const {
    const fs::path program = dir / fs::path(front).filename();
    // Tests that loop call run() several times in one folder, so the copy of the round before has
    // to be replaced.
    fs::copy_file(front, program, fs::copy_options::overwrite_existing);
    korv::testing::ProcessOptions options;
    // The variable is set for the front and reaches the worker through the inherited environment.
    // Besides a number it can be one of the fake worker's words, such as "wait" or "crash".
    options.extraEnvironment = {"KORV_FAKE_WORKER_EXIT=" + workerExit};
    options.whileRunning = std::move(whileRunning);
    // The fake worker writes worker.pid and worker.signal into its working folder, and
    // waitingWorker() and signalOfWorker() look for them in dir. Relative names on the command
    // line are also resolved here.
    options.workingFolder = dir.string();
    const korv::testing::ProcessResult process =
        korv::testing::runProcess(program.string(), args, dir.string(), options);
    FrontRun result;
    result.exitCode = process.exitCode;
    result.out = process.out;
    result.err = process.err;

    // rfind with position 0 tests for a prefix, and 7 and 4 are the lengths of "worker=" and
    // "arg=". The line "arg=--log" gives "--log", and a bare "arg=" gives an empty argument, which
    // is how the empty value after --progress is seen.
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("worker=", 0) == 0) result.worker = line.substr(7);
      if (line.rfind("arg=", 0) == 0) result.arguments.push_back(line.substr(4));
    }
    return result;
  }

  // The process id the waiting fake worker wrote; 0 when it did not within 30 s.
  int waitingWorker() const {
    const fs::path file = dir / "worker.pid";
    // 3000 tries of 10 ms make the 30 s. Existence is enough to wait for: the fake worker writes
    // the number under another name and renames the file, so worker.pid appears with its content
    // complete.
    for (int tries = 0; tries < 3000 && !fs::exists(file); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Stays 0 when the file cannot be opened, which the callers test for before they trust the
    // other results.
    int pid = 0;
    std::ifstream(file) >> pid;
    return pid;
  }

  std::string signalOfWorker() const {
    // Stays empty when the worker wrote no signal file, so a comparison with a signal's number
    // then fails. The worker writes the file just before it ends; a test whose front may end first
    // has to wait for the worker before it calls this.
    std::string number;
    std::ifstream(dir / "worker.signal") >> number;
    return number;
  }

  fs::path dir;
};

// Whether a process is gone (or a zombie nobody waits for) within 30 s.
bool endsWithin30Seconds(int pid) {
  for (int tries = 0; tries < 3000; ++tries) {
    // On Linux this file begins with the process id, the program name in parentheses and the state
    // letter. Reading by words works because the worker names hold no blanks. Once the process is
    // gone the file cannot be read, and that counts as ended; state Z is a process that has ended
    // but was not yet collected by its parent.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// --- every front: signals -----------------------------------------------------------------

// SIGINT and SIGTERM reach the worker; the front waits for it and returns its exit code.
TEST_F(FrontsProcess, SignalsArePassedToTheWorkerAndItsExitCodeReturned) {
  installWorker("KRv4_KORVHPC_omp");
  const std::string model = modelFile(hpcModel);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // Files of the first round would mislead the second: waitingWorker() would return the old
    // process id at once, and the signal would go out before the new worker is ready for it.
    fs::remove(dir / "worker.pid");
    fs::remove(dir / "worker.signal");
    int worker = 0;
    // The callback runs while the front is alive. It sends the signal after worker.pid has
    // appeared, and the fake worker installs its handlers before it writes that file; a signal
    // sent earlier could end the worker by default action, with no worker.signal written.
    const FrontRun result = run(simulationFront, {"sim.json", model}, "wait", [&](int front) {
      worker = waitingWorker();
      kill(front, signal);
    });
    ASSERT_NE(worker, 0) << result.out << result.err;
    // 3 is the fake worker's code for a signal received; 4 would mean that its 60 s passed without
    // one.
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(signalOfWorker(), std::to_string(signal));
    EXPECT_TRUE(endsWithin30Seconds(worker));
  }
}

// A front that is killed outright takes its worker with it (SIGTERM to the worker).
TEST_F(FrontsProcess, AWorkerEndsWhenItsFrontDies) {
  installWorker("KRv4_KORVHPC_omp");
  int worker = 0;
  const FrontRun result = run(simulationFront, {"sim.json", modelFile(hpcModel)}, "wait", [&](int front) {
    worker = waitingWorker();
    // SIGKILL cannot be caught, so the front has no chance to pass anything on at this point. The
    // worker's SIGTERM has to come from an arrangement that outlives the front.
    kill(front, SIGKILL);
  });
  ASSERT_NE(worker, 0) << result.out << result.err;
  // A program ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
  EXPECT_EQ(result.exitCode, 128 + SIGKILL);
  // This wait has to come before the signal file is read: run() returns when the front is dead,
  // while the worker may still be writing worker.signal.
  EXPECT_TRUE(endsWithin30Seconds(worker));
  EXPECT_EQ(signalOfWorker(), std::to_string(SIGTERM));
}

// --- front 'simulation' ---------------------------------------------------------------------

TEST_F(FrontsProcess, SimulationStartsTheWorkerOfBackendAndPrecision) {
  struct Case {
    Arguments options;
    std::string worker;
  };
  // No option means omp in double precision, and -s adds "_single" to the name. Short and long
  // forms are mixed so that both spellings are covered.
  const Case cases[] = {
      {{}, "KRv4_KORVHPC_omp"},
      {{"-s"}, "KRv4_KORVHPC_omp_single"},
      {{"-b", "seq"}, "KRv4_KORVHPC_seq"},
      {{"--backend=seq", "--single-precision"}, "KRv4_KORVHPC_seq_single"},
      {{"-b", "cuda", "-s"}, "KRv4_KORVHPC_cuda_single"},
      {{"-b", "cudaO"}, "KRv4_KORVHPC_cudaO"},
  };
  const std::string model = modelFile(hpcModel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worker);
    installWorker(c.worker);
    // No test creates sim.json: the front hands the name on without needing the file, and the fake
    // worker just prints it.
    Arguments args{"sim.json", model};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const FrontRun result = run(simulationFront, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.worker, c.worker);
    // Backend and precision are used up in choosing the program and do not appear among the
    // worker's arguments.
    EXPECT_EQ(result.arguments, (Arguments{"-f", "sim.json", "-r", model}));
    // Leaves the next case with its own worker alone in the folder, so a wrong choice ends in a
    // missing program instead of starting a leftover one.
    fs::remove(dir / c.worker);
  }
}

TEST_F(FrontsProcess, SimulationForwardsSetOptionsInListOrder) {
  installWorker("KRv4_KORVHPC_omp");
  const std::string model = modelFile(hpcModel);
  // The options are given in the order -n, -p, -o, -l but arrive as progress, output, log,
  // nthreads, the order in which the help lists them. The flag -p is passed on with an empty
  // value, and the surplus name extra.txt is dropped.
  const FrontRun result = run(simulationFront, {"sim.json", model, "-n", "4", "-p", "-o", "out.h5",
                                                "-l", "2", "extra.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.arguments, (Arguments{"-f", "sim.json", "-r", model, "--progress", "",
                                         "--output", "out.h5", "--log", "2", "--nthreads", "4"}));
}

TEST_F(FrontsProcess, OutputOptionInEveryFormForwardsTheLastValue) {
  installWorker("KRv4_KORVHPC_omp");
  const std::string model = modelFile(hpcModel);
  // The last form gives the option twice: r.h5 must win and a.h5 must not be forwarded.
  const Arguments forms[] = {{"-o", "r.h5"}, {"--output", "r.h5"}, {"--output=r.h5"},
                             {"-o", "a.h5", "-o", "r.h5"}};
  for (const Arguments& output : forms) {
    Arguments args{"sim.json", model};
    args.insert(args.end(), output.begin(), output.end());
    const FrontRun result = run(simulationFront, args);
    EXPECT_EQ(result.arguments, (Arguments{"-f", "sim.json", "-r", model, "--output", "r.h5"}));
  }
}

TEST_F(FrontsProcess, SimulationRejectsAnUnknownBackendWithoutStartingAWorker) {
  // The worker for the lower-case name is there on purpose: a front that ignored case would start
  // it, and the test would see its name.
  installWorker("KRv4_KORVHPC_cuda");
  const FrontRun result = run(simulationFront, {"sim.json", modelFile(hpcModel), "-b", "CUDA"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Error: The computational backend 'CUDA' is not supported.\n");
  EXPECT_EQ(result.worker, "");
}

TEST_F(FrontsProcess, SimulationOfAMultiDomainRunfileIgnoresBackendAndDropsTheLogLevel) {
  installWorker("KRv4_KORVMD_omp");
  const std::string model = modelFile(mdModel);
  // The backend "xyz" would be refused for a KORVHPC model. For KORVMD neither it nor -s changes
  // the worker's name, and -l 3 is left out of the forwarded arguments.
  const FrontRun result = run(simulationFront, {"sim.json", model, "-b", "xyz", "-s", "-l", "3",
                                                "-n", "2", "-p"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.worker, "KRv4_KORVMD_omp");
  EXPECT_EQ(result.arguments,
            (Arguments{"-f", "sim.json", "-r", model, "--progress", "", "--nthreads", "2"}));
}

TEST_F(FrontsProcess, SimulationInputErrorsAreReportedBeforeAnyWorker) {
  installWorker("KRv4_KORVHPC_omp");
  const std::string missing = (dir / "missing.h5").string();
  struct Case {
    Arguments args;
    std::string err;
  };
  // The last case has two errors, a model without a domain and an unknown backend. The domain
  // message is expected, which fixes the order of the checks: domain first, then backend.
  const Case cases[] = {
      {{}, "Error: Please provide the path to a configuration file (*.json) as the first "
           "parameter, and the path to a model definition file (*.h5) as the second parameter.\n"},
      {{"sim.json"}, "Error: Please provide the path to a configuration file (*.json) as the "
                     "first parameter, and the path to a model definition file (*.h5) as the "
                     "second parameter.\n"},
      {{"sim.json", missing}, "Error: Reading from the file '" + missing + "' failed.\n"},
      {{"sim.json", modelFile(R"({"SETUP":{}})"), "-b", "xyz"},
       "Error: The model definition file does not specify a valid domain.\n"},
  };
  for (const Case& c : cases) {
    const FrontRun result = run(simulationFront, c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.worker, "");
  }
}

TEST_F(FrontsProcess, HelpListsTheOptionsInTheFrontsOrder) {
  const FrontRun result = run(simulationFront, {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // Each search starts where the item before was found, so an item that is printed too early is
  // not found and the test fails. This checks the order as well as the presence of the texts.
  std::size_t previous = 0;
  for (const char* item : {"--help", "--version", "--progress", "--output <path>",
                           "--backend <name>", "Valid choices are: seq, omp, cuda, cudaC, cudaO.",
                           "--single-precision", "--log <level>", "--nthreads <number>",
                           "configuration", "runfile"}) {
    const std::size_t at = result.out.find(item, previous);
    ASSERT_NE(at, std::string::npos) << item << " in\n" << result.out;
    previous = at;
  }
}

// --- worker exit and failures ---------------------------------------------------------------

TEST_F(FrontsProcess, TheWorkersExitCodeIsTheFrontsExitCode) {
  installWorker("KRv4_KORVHPC_omp");
  const std::string model = modelFile(hpcModel);
  for (const int code : {1, 3, 42}) {
    const FrontRun result = run(simulationFront, {"sim.json", model}, std::to_string(code));
    EXPECT_EQ(result.exitCode, code);
    EXPECT_EQ(result.worker, "KRv4_KORVHPC_omp");
    // A worker that ends by itself with a nonzero code is not an error of the front, which adds no
    // message of its own.
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(FrontsProcess, AWorkerThatDidNotRunToItsEndIsAnError) {
  const std::string model = modelFile(hpcModel);
  const std::string workerPath = (dir / "KRv4_KORVHPC_omp").string();

  // The order of the three parts matters: this run needs the folder without a worker, the next
  // ones a worker that starts, and the last one the same file without its execute permission.
  const FrontRun missing = run(simulationFront, {"sim.json", model});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Error: The worker program '" + workerPath +
                             "' is not available: the file does not exist.\n");

  installWorker("KRv4_KORVHPC_omp");
  // Killed from outside (a user's kill -9, the out-of-memory killer, a file-size limit) or crashed
  // on a fault of its own, the signal named.
  const struct {
    // Handed to the fake worker as its exit setting, while said is the rest of the front's message
    // after the worker's path, beginning with the closing quote.
    const char* how;
    std::string said;
  } signals[] = {{"crash", "' was killed by SIGKILL (9).\n"},
                 {"abort", "' crashed with SIGABRT (6).\n"},
                 {"xfsz", "' was killed by SIGXFSZ (25): a file it wrote reached the largest size allowed for a file "
                          "here (ulimit -f).\n"}};
  for (const auto& ended : signals) {
    const FrontRun crashed = run(simulationFront, {"sim.json", model}, ended.how);
    EXPECT_EQ(crashed.exitCode, 1);
    // The name is known even though the worker was killed, because the fake worker flushes its
    // output before it raises the signal.
    EXPECT_EQ(crashed.worker, "KRv4_KORVHPC_omp");
    EXPECT_EQ(crashed.err, "Error: The worker program '" + workerPath + ended.said);
  }

  // Read and write permission remain, so the file exists but cannot be executed. That must give
  // another message than a missing file.
  fs::permissions(workerPath, fs::perms::owner_read | fs::perms::owner_write);
  const FrontRun notExecutable = run(simulationFront, {"sim.json", model});
  EXPECT_EQ(notExecutable.exitCode, 1);
  EXPECT_EQ(notExecutable.err, "Error: The worker program '" + workerPath +
                                   "' could not be started.\n");
}

TEST_F(FrontsProcess, MultiDomainSimulationIsReportedAsNotAvailableWhenItsProgramIsMissing) {
  // No worker is installed in this test, so the message also shows which program name a KORVMD
  // model leads to.
  const FrontRun result = run(simulationFront, {"sim.json", modelFile(mdModel)});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Error: The worker program '" + (dir / "KRv4_KORVMD_omp").string() +
                            "' is not available: the file does not exist.\n");
}

// --- front 'setup' --------------------------------------------------------------------------

TEST_F(FrontsProcess, SetupForwardsTheOptionsOfTheDetectedDomain) {
  // Both workers are present, so a wrong choice of domain shows up as the wrong name and not as a
  // missing program.
  installWorker("KRv4_KORVHPC_setup");
  installWorker("KRv4_KORVMD_setup");
  const std::string command = (dir / "command.json").string();
  const Arguments options{"-o", "setup.h5", "-l", "2", "-n", "3"};
  struct Case {
    std::string text;
    std::string worker;
    Arguments arguments;
  };
  // The same options go in both times. The KORVHPC worker gets all three, the KORVMD worker the
  // output alone: --log and --nthreads are left out for it.
  const Case cases[] = {
      {hpcModel, "KRv4_KORVHPC_setup",
       {"-f", command, "--output", "setup.h5", "--log", "2", "--nthreads", "3"}},
      {mdModel, "KRv4_KORVMD_setup", {"-f", command, "--output", "setup.h5"}},
  };
  for (const Case& c : cases) {
    frontstest::writeText(command, c.text);
    // The setup front takes one file, so second.h5 must not reach the worker.
    Arguments args{command, "second.h5"};
    args.insert(args.end(), options.begin(), options.end());
    const FrontRun result = run(setupFront, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.worker, c.worker);
    EXPECT_EQ(result.arguments, c.arguments);
  }
}

TEST_F(FrontsProcess, SetupInputErrorsUseTheSetupFrontsWording) {
  installWorker("KRv4_KORVHPC_setup");
  const std::string missing = (dir / "missing.json").string();
  const std::string planeless = (dir / "planeless.json").string();
  frontstest::writeText(planeless, R"({"SETUP":{"KORVHPC":{}}})");
  const std::string cutShort = (dir / "cut-short.json").string();
  // The text stops after 22 characters, inside the object just opened. The parser therefore
  // reports column 23, the place where a key or closing brace would have followed.
  frontstest::writeText(cutShort, R"({"SETUP": {"KORVMD": {)");
  struct Case {
    Arguments args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "Error: Please provide the path to a configuration file (*.json) as the first "
           "parameter.\n"},
      {{missing}, "Error: Reading from the configuration file '" + missing + "' failed.\n"},
      {{planeless}, "Error: The model definition file does not specify a valid domain.\n"},
      {{cutShort}, "Error: Parsing the configuration file '" + cutShort +
                       "' failed: [json.exception.parse_error.101] parse error at line 1, "
                       "column 23: syntax error while parsing object key - unexpected end of "
                       "input; expected string literal\n"},
  };
  for (const Case& c : cases) {
    const FrontRun result = run(setupFront, c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.worker, "");
  }
}

// --- front 'results' ------------------------------------------------------------------------

TEST_F(FrontsProcess, ResultsStartsTheWorkerOfTheStoredDomain) {
  installWorker("KRv4_KORVHPC_results");
  installWorker("KRv4_KORVMD_results");
  const std::string results = (dir / "results.h5").string();
  const Arguments options{"-l", "2", "-n", "3"};
  struct Case {
    // Empty stands for a results file without a stored domain, which is expected to lead to the
    // KORVHPC worker.
    std::optional<std::string> domain;
    std::string worker;
    Arguments arguments;
  };
  // Unlike the setup front, this one still forwards --nthreads to the KORVMD worker and leaves out
  // just --log.
  const Case cases[] = {
      {std::nullopt, "KRv4_KORVHPC_results",
       {"-f", "res.json", "-r", results, "--log", "2", "--nthreads", "3"}},
      {"KORVMD", "KRv4_KORVMD_results", {"-f", "res.json", "-r", results, "--nthreads", "3"}},
  };
  for (const Case& c : cases) {
    frontstest::writeResultsFile(results, c.domain);
    Arguments args{"res.json", results};
    args.insert(args.end(), options.begin(), options.end());
    const FrontRun result = run(resultsFront, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.worker, c.worker);
    EXPECT_EQ(result.arguments, c.arguments);
  }
}

TEST_F(FrontsProcess, ResultsInputErrors) {
  installWorker("KRv4_KORVHPC_results");
  const std::string results = (dir / "results.h5").string();
  // "KORV" is the beginning of both domain names but neither of them, so a comparison by prefix
  // would wrongly accept it.
  frontstest::writeResultsFile(results, "KORV");
  struct Case {
    Arguments args;
    std::string err;
  };
  // In the second case res.json is given twice and does not exist: the message is about the second
  // argument, the results file.
  const Case cases[] = {
      {{"res.json"}, "Error: Please provide the path to a configuration file (*.json) as the "
                     "first parameter, and the path to a results file (*.h5) as the second "
                     "parameter.\n"},
      {{"res.json", "res.json"}, "Error: Reading from the file 'res.json' failed.\n"},
      {{"res.json", results}, "Error: The model definition file does not specify a valid "
                              "domain.\n"},
  };
  for (const Case& c : cases) {
    const FrontRun result = run(resultsFront, c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.worker, "");
  }

  // A results file that a running simulation holds (HDF5's whole lock): said so, and how to read
  // it meanwhile.
  frontstest::writeResultsFile(results, std::nullopt);
  // flock does not need write access, so a read-only descriptor can hold even the exclusive lock.
  // O_CLOEXEC keeps the descriptor, and with it the lock, out of the front started next.
  const int writer = ::open(results.c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB makes a lock that cannot be had fail at once instead of blocking the test. The lock
  // stays until the descriptor is closed, which must not happen before the front has run.
  ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
  const FrontRun held = run(resultsFront, {"res.json", results});
  ::close(writer);
  EXPECT_EQ(held.exitCode, 1);
  EXPECT_EQ(held.err, "Error: The HDF5 file '" + results + "' is open in a program that writes it, a running "
                      "simulation: read it when the run has ended, or meanwhile with the environment variable "
                      "HDF5_USE_FILE_LOCKING=FALSE (it then reads the outputs the run has flushed so far).\n");
  EXPECT_EQ(held.worker, "");
}

// A file that a run killed in the moment of a flush left with its last flush in the journal beside
// it (the layer's staged writer killed so): the results front completes it on its own, without a
// worker, or says why it cannot (another program reads the file) and leaves both.
TEST_F(FrontsProcess, ResultsCompletesAFileAKilledRunLeftWithItsLastFlushInTheJournal) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  installWorker("KRv4_KORVMD_results");
  const std::string file = (dir / "staged.h5").string(), journal = file + ".journal";
  // A first, undisturbed run of the writer is traced to learn which of its write calls belong to
  // which flush. The second run can then be killed at a chosen call.
  const std::vector<korv::testing::TracedFlush> flushes =
      korv::testing::flushesOf(korv::testing::traceCalls("pwrite64,unlink", KORV_STAGED_WRITER, {file}, dir), file);
  ASSERT_GE(flushes.size(), 3u);
  // The second run has to start without a file, as the first did, or its calls would not match the
  // traced ones.
  fs::remove(file);
  // Index 2 is the third flush, and the kill comes at its first write into the file itself. The
  // journal is there by then, so the third stage can still be recovered from it.
  ASSERT_EQ(korv::testing::killAtWrite(flushes[2].writesIntoFile.front(), KORV_STAGED_WRITER, {file}, dir).exitCode, 128 + 9);
  ASSERT_TRUE(fs::exists(journal));
  const auto stage = [&] { return korv::testing::runProcess(KORV_STAGED_WRITER, {"read", file}, dir).out; };

  {
    // A shared lock, such as a reading program holds, is enough to keep the front from completing
    // the file. The block ends with the descriptor closed, so the next run finds the file free.
    const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    const FrontRun held = run(resultsFront, {"--complete", file});
    ::close(reader);
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_EQ(held.err, "Error: The HDF5 file '" + file + "' lacks its last flush, which the journal '" + journal +
                            "' beside it holds (the program that wrote the file was killed in that moment), and it "
                            "cannot be completed now: another program has the file open (h5py, h5dump, ParaView, "
                            "...). Close it there and open the file again.\n");
    EXPECT_TRUE(fs::exists(journal));
  }
  const FrontRun completed = run(resultsFront, {"--complete", file});
  EXPECT_EQ(completed.exitCode, 0) << completed.err;
  EXPECT_EQ(completed.out, " -> The HDF5 file '" + file + "' is whole: every HDF5 reader reads it as Korvella's "
                           "programs do.\n");
  EXPECT_EQ(completed.worker, "");
  EXPECT_FALSE(fs::exists(journal));
  // Stage 3 is the flush that was cut off, so its content came from the journal and the file was
  // not just set back to stage 2.
  EXPECT_EQ(stage(), "stage 3\n");
  // The library alone reads it now.
  EXPECT_EQ(korv::testing::runProcess("/usr/bin/h5dump", {"-H", file}, dir).exitCode, 0);
}

// A binary Tecplot file and a shapefile table that a run killed while it wrote them left with
// their journals (the Tecplot file with a zone begun after its last, a zone's header in its
// journal only; the table with two columns in its journal): --complete makes each whole, the
// journal gone; a table beside a journal that is not its own is refused, naming both.
TEST_F(FrontsProcess, ResultsCompletesATecplotFileAndATableAKilledRunLeftWithTheirJournals) {
  installWorker("KRv4_KORVMD_results");
  const std::string plt = (dir / "field.plt").string(), stem = (dir / "nodes").string(), dbf = stem + ".dbf";
  std::string header, whole, journal;
  {
    // These calls take their numbers by address, so even constants need variables.
    const tecio::Int zero = 0, one = 1, ordered = tecio::Ordered, three = 3;
    tecio::Sequence sequence;
    ASSERT_EQ(tecio::tecini111("T", "x", plt.c_str(), dir.c_str(), &zero, &zero, &one), 0);
    for (int zone = 0; zone < 3; ++zone) {
      const double t = zone, values[] = {1.0 * zone, 2.0, 3.0};
      // Taken before the third zone is begun: the file as it stands with two zones.
      if (zone == 2) header = korv::testing::readTextFile(plt);
      ASSERT_EQ(tecio::teczne110("z", &ordered, &three, &one, &one, &zero, &zero, &zero, &t, &zero, &zero, &one, &zero,
                                 &zero, nullptr, nullptr, nullptr, &zero),
                0);
      ASSERT_EQ(tecio::tecdat110(&three, values, &one), 0);
    }
    // File and journal are both read before tecend110 closes the file, to be put together again
    // below as a killed run would leave them. whole is also the content expected after completion.
    whole = korv::testing::readTextFile(plt);
    journal = korv::testing::readTextFile(plt + ".journal");
    ASSERT_EQ(tecio::tecend110(), 0);
  }
  // The last zone's data in, its header in the journal only, and a zone begun after it.
  std::ofstream(plt, std::ios::binary | std::ios::trunc) << header << whole.substr(header.size()) << "begun";
  // Puts back the journal from before the close. With it, completion must bring the first
  // header.size() bytes up to date and cut off the five bytes of "begun".
  std::ofstream(plt + ".journal", std::ios::binary | std::ios::trunc) << journal;
  {
    Korvella::ShapefileWriter set(stem, Korvella::ShapefileWriter::Shape::pointZ);
    ASSERT_TRUE(set.addField("ext_id", Korvella::ShapefileWriter::Field::integer, 8, 0));
    ASSERT_TRUE(set.appendShape({0.0}, {0.0}, {0.0}) && set.writeInteger(0, 0, 1));
    ASSERT_TRUE(set.close());
    // The writer must be closed before the table is opened. One shape was appended, so each added
    // column brings one value.
    Korvella::ShapefileTable table(stem, 1);
    ASSERT_TRUE(table.addColumn(1, "0", 16, 8, {0.5}) && table.addColumn(2, "60", 16, 8, {1.5}));
  }
  ASSERT_TRUE(fs::exists(dbf + ".journal"));
  // Kept because completing the table deletes its journal, and the last part of the test needs it
  // again.
  const std::string journalOfTwo = korv::testing::readTextFile(dbf + ".journal");
  for (const std::string& file : {plt, dbf}) {
    const FrontRun completed = run(resultsFront, {"--complete", file});
    EXPECT_EQ(completed.exitCode, 0) << completed.err;
    EXPECT_EQ(completed.out, " -> The file '" + file + "' is whole: every reader reads it with all it was written with.\n");
    EXPECT_FALSE(fs::exists(file + ".journal")) << file;
  }
  // Compared inside EXPECT_TRUE so that a failure does not print the binary content.
  EXPECT_TRUE(korv::testing::readTextFile(plt) == whole);
  EXPECT_EQ(Korvella::ShapefileWriter::readTable(stem)->fields, (std::vector<std::string>{"ext_id", "0", "60"}));

  // The byte at offset 40 is replaced and the length stays the same, so the journal can be told
  // from a matching one by its content, not by its size.
  std::ofstream(dbf + ".journal", std::ios::binary | std::ios::trunc) << journalOfTwo.substr(0, 40) + "x" +
                                                                             journalOfTwo.substr(41);
  const FrontRun refused = run(resultsFront, {"--complete", dbf});
  EXPECT_EQ(refused.exitCode, 1);
  // Checks the beginning of the message, with both file names; the reason after the colon is left
  // open.
  EXPECT_EQ(refused.err.rfind("Error: The file '" + dbf + "' cannot be made whole with its journal '" + dbf + ".journal': ", 0),
            0u)
      << refused.err;
  EXPECT_TRUE(fs::exists(dbf + ".journal"));
}

}  // namespace
