// The simulation programs run as the user runs them: generated runfile, configuration file,
// command line; checked through their exit code, their lines and the results file.
#include "FileDamage.h"
#include "ModelGenerator.h"
#include "ProgramRunner.h"

#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace {

using simulation::testing::freshFolder;
using simulation::testing::ProgramResult;
using simulation::testing::RunfileSpec;
using simulation::testing::runProgram;

// Hydraulics with flood tracking: re-run state HydState and the tracked flood envelope.
const char* hydraulicsCommand =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},"FLOOD":{"on":true}}}}}})";
const std::string hydState = "CellsAll/HydState";
const std::string floodVar = "CellsAll/FloodVar";

RunfileSpec hydraulicsModel() {
  RunfileSpec spec;
  spec.commandText = hydraulicsCommand;
  std::vector<double> state;
  for (int cell = 0; cell < 8; ++cell) state.insert(state.end(), {1.0 + 0.25 * cell, 0.1 * cell, -0.05 * cell});
  spec.arrays[model::DataID::HydState_CellsAll] = state;
  return spec;
}

void writeConfiguration(const std::string& folder, double start, double end, double out,
                        const std::string& name = "simulation.json") {
  std::ofstream(folder + "/" + name) << R"({"SIMULATION":{"TIME":{"start":)" << start << R"(,"end":)" << end
                                     << R"(,"out":)" << out << R"(},"OUTPUT":[]}})";
}

std::string prepare(const std::string& test, const RunfileSpec& spec = hydraulicsModel()) {
  const std::string folder = freshFolder(test);
  simulation::testing::writeRunfile(folder + "/run.h5", spec);
  return folder;
}

ProgramResult simulate(const std::string& folder, std::vector<std::string> extra = {},
                       const std::string& program = "KRv4_KORVHPC_omp") {
  std::vector<std::string> arguments{"-f", "simulation.json", "-r", "run.h5"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return runProgram(program, arguments, folder);
}

double storedTime(const std::string& file, const std::string& name, int index) {
  return h5io::readAttribute(h5io::openFile(file, h5io::ReadOnly), dataio::resultDatasetPath(name, index), "t");
}

bool stored(const std::string& file, const std::string& name, int index) {
  return h5io::exists(h5io::openFile(file, h5io::ReadOnly), dataio::resultDatasetPath(name, index));
}

std::vector<double> storedValues(const std::string& file, const std::string& name, int index) {
  h5io::ArrayBuffer<double> table =
      h5io::openDataset(h5io::openFile(file, h5io::ReadOnly), dataio::resultDatasetPath(name, index)).readArray<double>();
  return std::vector<double>(table.data(), table.data() + table.count());
}

// Whether the dataset of an output is a view of another (h5io::writeView) rather than a table
// of its own.
bool isView(const std::string& file, const std::string& name, int index) {
  const hid_t opened = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  const hid_t dataset = H5Dopen2(opened, dataio::resultDatasetPath(name, index).c_str(), H5P_DEFAULT);
  const hid_t properties = H5Dget_create_plist(dataset);
  const bool view = H5Pget_layout(properties) == H5D_VIRTUAL;
  H5Pclose(properties);
  H5Dclose(dataset);
  H5Fclose(opened);
  return view;
}

TEST(SimulationProgram, EveryProgramWritesTheOutputsOnTheOutputGrid) {
  struct Case {
    const char* program;
    const char* banner;
    const char* threadLine;
  };
  const Case cases[] = {
      {"KRv4_KORVHPC_omp", "KORVHPC OpenMP binary", " -> running on "},
      {"KRv4_KORVHPC_omp_single", "KORVHPC OpenMP binary", " -> running on "},
      {"KRv4_KORVHPC_seq", "KORVHPC sequential binary", " -> no parallel run!"},
      {"KRv4_KORVHPC_seq_single", "KORVHPC sequential binary", " -> no parallel run!"},
  };
  for (const Case& c : cases) {
    const std::string folder = prepare(std::string("grid_") + c.program);
    writeConfiguration(folder, 0, 100, 10);
    const ProgramResult result = simulate(folder, {"-n", "3"}, c.program);
    ASSERT_EQ(result.exitCode, 0) << c.program << "\n" << result.out << result.err;
    EXPECT_NE(result.out.find(c.banner), std::string::npos) << c.program;
    EXPECT_NE(result.out.find(c.threadLine), std::string::npos) << c.program;
    EXPECT_NE(result.out.find(" -> simulation finished at t = 100.000000 (cpu-time = "), std::string::npos);
    EXPECT_NE(result.out.find(" KORVELLA successfully processed all necessary jobs!"), std::string::npos);
    const std::string results = folder + "/results.h5";
    for (int index = 0; index <= 10; ++index) EXPECT_EQ(storedTime(results, hydState, index), 10.0 * index);
    EXPECT_FALSE(stored(results, hydState, 11)) << c.program;
    EXPECT_EQ(storedTime(results, floodVar, 0), 0.0) << "tracked output at index 0 with t 0";
    // The single-precision programs keep (and store) their real arrays as floats.
    const bool single = std::string(c.program).find("single") != std::string::npos;
    std::vector<double> expected = hydraulicsModel().arrays.at(model::DataID::HydState_CellsAll);
    if (single) for (double& value : expected) value = static_cast<float>(value);
    EXPECT_EQ(storedValues(results, hydState, 10), expected) << c.program;
  }
}

TEST(SimulationProgram, OutputNamingTheRunfileIsRefused) {
  const std::string folder = prepare("same_file");
  writeConfiguration(folder, 0, 100, 10);
  for (const char* output : {"run.h5", "./run.h5", "run.h5.old", "../same_file/run.h5"}) {
    const ProgramResult result = simulate(folder, {"-o", output});
    EXPECT_EQ(result.exitCode, 1) << output;
    EXPECT_NE(result.err.find(" -> The results file '" + std::string(output) +
                              "' (-o) is the model-definition file 'run.h5': writing the results would destroy the "
                              "model. Please choose another -o."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("composing the model"), std::string::npos) << "refused before the runfile is opened";
  }
  EXPECT_FALSE(h5io::exists(h5io::openFile(folder + "/run.h5", h5io::ReadOnly), "/RESULTS"));
}

TEST(SimulationProgram, ArchiveRestoresOnlyTheStoredConfiguration) {
  const std::string folder = prepare("archive");
  writeConfiguration(folder, 0, 100, 10);
  const ProgramResult result = simulate(folder, {"-a", "model.json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(" -> restoring the model configuration to file <model.json>"), std::string::npos);
  std::stringstream archive;
  archive << std::ifstream(folder + "/model.json").rdbuf();
  EXPECT_EQ(archive.str(), hydraulicsCommand);
  EXPECT_FALSE(std::filesystem::exists(folder + "/results.h5"));
  EXPECT_EQ(result.out.find("running on"), std::string::npos);

  const ProgramResult unwritable = simulate(folder, {"-a", "missing/folder/model.json"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos) << unwritable.err;
}

TEST(SimulationProgram, RunfileInAFolderWithDotsLoads) {
  const std::string folder = freshFolder("dotted");
  std::filesystem::create_directories(folder + "/model.v2");
  simulation::testing::writeRunfile(folder + "/model.v2/run.h5", hydraulicsModel());
  writeConfiguration(folder, 0, 10, 10);
  const ProgramResult result =
      runProgram("KRv4_KORVHPC_seq", {"-f", "simulation.json", "-r", "model.v2/run.h5", "-o", "model.v2/out.h5"}, folder);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(storedTime(folder + "/model.v2/out.h5", hydState, 1), 10.0);
}

TEST(SimulationProgram, RestartContinuesTheRunAsIfUninterrupted) {
  const std::string folder = prepare("restart");
  writeConfiguration(folder, 0, 200, 10, "whole.json");
  writeConfiguration(folder, 0, 100, 10, "first.json");
  writeConfiguration(folder, 100, 200, 10, "second.json");
  writeConfiguration(folder, 200, 300, 0, "third.json");
  auto run = [&](const char* configuration, const char* output) {
    return runProgram("KRv4_KORVHPC_omp", {"-f", configuration, "-r", "run.h5", "-o", output}, folder);
  };
  ASSERT_EQ(run("whole.json", "whole.h5").exitCode, 0);
  ASSERT_EQ(run("first.json", "parts.h5").exitCode, 0);
  const ProgramResult second = run("second.json", "parts.h5");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_NE(second.out.find(" -> Re-run properly set at 100 [s]"), std::string::npos);
  EXPECT_EQ(second.out.find("warning"), std::string::npos) << second.out;

  // The flood-tracking record is kept with every output and the tracked output (index 0).
  const std::string whole = folder + "/whole.h5", parts = folder + "/parts.h5";
  for (int index = 0; index <= 20; ++index) {
    EXPECT_EQ(storedTime(parts, hydState, index), storedTime(whole, hydState, index)) << index;
    EXPECT_EQ(storedValues(parts, hydState, index), storedValues(whole, hydState, index)) << index;
    EXPECT_EQ(storedValues(parts, floodVar, index), storedValues(whole, floodVar, index)) << index;
  }
  EXPECT_FALSE(stored(parts, hydState, 21));
  // The tracked output is a view of the newest record, with a time of its own.
  EXPECT_TRUE(isView(parts, floodVar, 0));
  EXPECT_EQ(storedValues(parts, floodVar, 0), storedValues(parts, floodVar, 20));
  EXPECT_EQ(storedTime(parts, floodVar, 0), 0.0);
  EXPECT_EQ(storedTime(parts, floodVar, 20), 200.0);

  // Without an output interval a re-run still writes its end.
  ASSERT_EQ(run("third.json", "parts.h5").exitCode, 0);
  EXPECT_EQ(storedTime(parts, hydState, 20), 200.0);
  EXPECT_EQ(storedTime(parts, hydState, 21), 300.0);

  // A re-run with less time left than the run's output interval writes its end, without a word.
  writeConfiguration(folder, 300, 305, 10, "fourth.json");
  const ProgramResult fourth = run("fourth.json", "parts.h5");
  ASSERT_EQ(fourth.exitCode, 0) << fourth.out << fourth.err;
  EXPECT_EQ(fourth.out.find("WARNING"), std::string::npos) << fourth.out;
  EXPECT_EQ(storedTime(parts, hydState, 22), 305.0);
}

TEST(SimulationProgram, RestartAtAnUnstoredTimeListsTheStoredTimes) {
  const std::string folder = prepare("restart_unknown");
  writeConfiguration(folder, 0, 20, 10);
  ASSERT_EQ(simulate(folder).exitCode, 0);
  writeConfiguration(folder, 15, 30, 10);
  const ProgramResult result = simulate(folder);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find(" -> Restart time 15 [s] is not available in the results file <results.h5>. Please "
                            "choose among available times:\n -> t[s]: 0\n -> t[s]: 10\n -> t[s]: 20\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.err.find(" -> impossible to setup proper Re-Run Initial Conditions: the results file <results.h5> "
                            "holds no output at the restart time 15 s, only at 0, 10, 20 s."),
            std::string::npos)
      << result.err;
  for (int index = 0; index <= 2; ++index) EXPECT_EQ(storedTime(folder + "/results.h5", hydState, index), 10.0 * index);
}

// The results file keeps the digest of the mesh its run read. A re-run from the results of a
// mesh of the same size whose cells are 1.2 m wide where the runfile's are 1 m (a 20 % longer
// channel) is refused naming both files, and the results file stays as it was; a re-run of the
// same mesh with another minimum depth (a hot start) goes on, and so does one from a results
// file written before it kept the digest, whatever its mesh.
TEST(SimulationProgram, ARerunFromTheResultsOfAnotherMeshIsRefused) {
  RunfileSpec longer = hydraulicsModel();
  longer.dx = 1.2;
  RunfileSpec otherDepth = hydraulicsModel();
  otherDepth.commandText = std::string(hydraulicsCommand).replace(std::string(hydraulicsCommand).find("0.001"), 5, "0.002");
  const struct {
    const char* name;
    RunfileSpec rerun;
    bool withoutDigest;
    int exitCode;
  } cases[] = {
      {"rerun_other_mesh", longer, false, 1},
      {"rerun_other_depth", otherDepth, false, 0},
      {"rerun_undigested", longer, true, 0},
  };
  for (const auto& c : cases) {
    const std::string folder = prepare(c.name);
    writeConfiguration(folder, 0, 20, 10);
    ASSERT_EQ(simulate(folder).exitCode, 0) << c.name;
    if (c.withoutDigest) {
      const hid_t file = H5Fopen((folder + "/results.h5").c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      ASSERT_GE(H5Adelete(file, "geometry_digest"), 0);
      H5Fclose(file);
    }
    simulation::testing::writeRunfile(folder + "/run.h5", c.rerun);
    writeConfiguration(folder, 10, 30, 10);
    const ProgramResult result = simulate(folder);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.out << result.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(storedTime(folder + "/results.h5", hydState, 3), 30.0) << c.name;
      continue;
    }
    EXPECT_NE(result.err.find("The results file <results.h5> was written by a run of another mesh than the runfile "
                              "<run.h5> holds (geometry digest "),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(stored(folder + "/results.h5", hydState, 3)) << c.name;
    EXPECT_EQ(storedTime(folder + "/results.h5", hydState, 1), 10.0) << "the results stay as they were";
  }
}

// Waits until the time loop runs (its handlers are installed by then) and a few steps are done.
void waitForTheTimeLoop(const std::string& folder) {
  for (int wait = 0; wait < 1000; ++wait) {
    std::stringstream out;
    out << std::ifstream(folder + "/stdout.txt").rdbuf();
    if (out.str().find("simulation started!") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The process ids whose parent is `parent`.
std::vector<int> childrenOf(int parent) {
  std::vector<int> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state;
    int ppid = 0;
    if (stat >> pid >> name >> state >> ppid && ppid == parent) children.push_back(std::stoi(pid));
  }
  return children;
}

bool isRunning(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  return static_cast<bool>(stat >> number >> name >> state) && state != "Z";
}

TEST(SimulationProgram, CtrlCEndsAfterTheCurrentStepWithTheTrackedOutputs) {
  const std::string folder = prepare("interrupt");
  writeConfiguration(folder, 0, 1e9, 0.001);
  const ProgramResult result =
      runProgram("KRv4_KORVHPC_omp", {"-f", "simulation.json", "-r", "run.h5"}, folder, [&folder](int child) {
        waitForTheTimeLoop(folder);
        kill(child, SIGINT);
      });
  ASSERT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.out.find(" -> simulation aborted at t = "), std::string::npos) << result.out.substr(0, 2000);
  EXPECT_NE(result.err.find("The run was stopped by SIGINT (Ctrl+C) at t = "), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find(" KORVELLA successfully processed all necessary jobs!"), std::string::npos);
  EXPECT_EQ(storedTime(folder + "/results.h5", floodVar, 0), 0.0);
}

// One writer per results file. A second run into the results file of a live run (held still by
// SIGSTOP once its results file exists) ends at its start with exit 1 naming the file and that run, and
// leaves the file as it was (the same file, no output of its own); the first run then goes on
// with its outputs. A run after a killed one is not blocked.
TEST(SimulationProgram, ASecondRunIntoTheResultsOfALiveRunIsRefusedAndOneAfterAKilledRunIsNot) {
  const std::string folder = prepare("two_runs");
  writeConfiguration(folder, 0, 1e9, 0.001);
  writeConfiguration(folder, 0, 10, 0.5, "other.json");
  const std::string results = folder + "/results.h5";
  struct stat before {}, after {};
  int firstProcess = 0;
  ProgramResult second;
  const ProgramResult first =
      runProgram("KRv4_KORVHPC_omp", {"-f", "simulation.json", "-r", "run.h5"}, folder, [&](int child) {
        firstProcess = child;
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(results); ++wait)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(child, SIGSTOP);
        ::stat(results.c_str(), &before);
        std::filesystem::create_directories(folder + "/second");
        korv::testing::ProcessOptions options;
        options.workingFolder = folder;
        second = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_omp",
                                           {"-f", "other.json", "-r", "run.h5"}, folder + "/second", options);
        ::stat(results.c_str(), &after);
        kill(child, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(child, SIGKILL);
      });
  EXPECT_EQ(second.exitCode, 1) << second.out << second.err;
  EXPECT_NE(second.err.find("The file 'results.h5' is being written by another run (process " +
                            std::to_string(firstProcess) + " (KRv4_KORVHPC_om"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.out.find("creating a new file container"), std::string::npos) << second.out;
  EXPECT_EQ(before.st_ino, after.st_ino) << "the refused run replaced the results file";
  EXPECT_EQ(before.st_size, after.st_size) << "the refused run wrote into the results file";
  EXPECT_EQ(first.exitCode, 128 + SIGKILL) << first.err;

  const ProgramResult third = runProgram("KRv4_KORVHPC_omp", {"-f", "other.json", "-r", "run.h5"}, folder);
  ASSERT_EQ(third.exitCode, 0) << third.out << third.err;
  EXPECT_EQ(storedTime(results, hydState, 20), 10.0);
}

// SIGTERM to the front reaches the worker, which ends after its step; no worker is left and
// every output in the results file is whole.
TEST(SimulationProgram, FrontEndedWithSigtermLeavesNoWorkerAndAReadableResultsFile) {
  const std::string folder = prepare("front_sigterm");
  writeConfiguration(folder, 0, 1e9, 0.001);
  std::vector<int> workers;
  const ProgramResult result =
      runProgram("KRv4_simulation", {"simulation.json", "run.h5", "-n", "2"}, folder, [&](int front) {
        waitForTheTimeLoop(folder);
        workers = childrenOf(front);
        kill(front, SIGTERM);
      });
  ASSERT_EQ(workers.size(), 1u) << result.out.substr(0, 2000) << result.err;
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.out.find(" -> simulation aborted at t = "), std::string::npos) << result.out.substr(0, 2000);
  EXPECT_NE(result.err.find("The run was stopped by SIGTERM at t = "), std::string::npos) << result.err;
  EXPECT_FALSE(isRunning(workers[0]));

  const dataio::ResultReader reader(folder + "/results.h5");
  const auto times = reader.getOutputTimes({hydState}, true);
  ASSERT_GE(times.size(), 2u);
  for (const auto& [time, index] : times) {
    EXPECT_EQ(reader.readShape(dataio::resultDatasetPath(hydState, index)), (std::array<std::uint64_t, 2>{8, 3}))
        << time;
  }
}

TEST(SimulationProgram, ModelsThatCannotRunAreRefusedBeforeAnyResult) {
  struct Case {
    const char* name;
    std::function<void(RunfileSpec&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"kernel_outside_model",
       [](RunfileSpec& spec) { spec.plans.push_back({model::KernelID::MorBedloadTransport, 0, 0, 1e30}); },
       "kernel 37 (MorBedloadTransport)"},
      {"map_entry_outside_target",
       [](RunfileSpec& spec) {
         std::vector<int> edges = simulation::testing::makeRectangleMesh(2, 2, 1.0).cellEdges;
         edges[4] = 99;
         spec.maps[model::MapID::CellsAll_EdgesAll] = edges;
       },
       "Initializing the simulation failed: map '"},
      {"negative_plan_interval",
       [](RunfileSpec& spec) { spec.plans.push_back({model::KernelID::MorFixBedCorrectionInit, 0, -1, 10}); },
       "is no valid plan"},
  };
  for (const Case& c : cases) {
    RunfileSpec spec = hydraulicsModel();
    c.spoil(spec);
    const std::string folder = prepare(std::string("refused_") + c.name, spec);
    writeConfiguration(folder, 0, 100, 10);
    const ProgramResult result = simulate(folder);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/results.h5")) << c.name;
  }
}

// The results file of a run killed while it writes, starved of disk, damaged or holding a value
// that is no number: a model of 400 cells whose water sloshes, 0 to 100 s with an output every
// 10 s.
RunfileSpec sloshingModel() {
  RunfileSpec spec;
  spec.commandText = hydraulicsCommand;
  spec.nx = 20;
  spec.ny = 10;
  std::vector<double> state;
  for (int cell = 0; cell < 400; ++cell)
    state.insert(state.end(), {cell % 40 < 20 ? 1.2 : 1.0, 0.01 * (cell % 7), -0.005 * (cell % 5)});
  spec.arrays[model::DataID::HydState_CellsAll] = state;
  return spec;
}

const std::string hpcProgram = std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_omp";

std::vector<std::string> argumentsInto(const std::string& configuration, const std::string& output) {
  return {"-f", configuration, "-r", "run.h5", "-o", output, "-n", "1"};
}

ProgramResult simulateInto(const std::string& folder, const std::string& configuration, const std::string& output) {
  return runProgram("KRv4_KORVHPC_omp", argumentsInto(configuration, output), folder);
}

// The outputs of HydState the file holds, in index order: their times and values; every one of
// them as the uninterrupted run's of that index.
std::map<int, double> expectOutputsOfTheWholeRun(const std::string& file, const std::string& whole,
                                                 const std::string& what) {
  std::map<int, double> held;
  for (const auto& [time, index] : dataio::ResultReader(file).getOutputTimes({hydState}, true)) {
    held[index] = time;
    EXPECT_EQ(time, storedTime(whole, hydState, index)) << what << ", output " << index;
    EXPECT_EQ(storedValues(file, hydState, index), storedValues(whole, hydState, index)) << what << ", output " << index;
  }
  int next = 0;
  for (const auto& entry : held) EXPECT_EQ(entry.first, next++) << what << ": the outputs follow one another from 0";
  return held;
}

// A re-run from the last output the file holds ends with every output of the uninterrupted run.
void expectReRunToTheEnd(const std::string& folder, const std::string& file, double last, const std::string& what) {
  writeConfiguration(folder, last, 100, 10, "rest.json");
  const ProgramResult rest = simulateInto(folder, "rest.json", file);
  ASSERT_EQ(rest.exitCode, 0) << what << "\n" << rest.out << rest.err;
  for (int index = 0; index <= 10; ++index)
    EXPECT_EQ(storedValues(folder + "/" + file, hydState, index), storedValues(folder + "/whole.h5", hydState, index))
        << what << ", output " << index;
}

std::string wholeRun(const std::string& test) {
  const std::string folder = prepare(test, sloshingModel());
  writeConfiguration(folder, 0, 100, 10, "whole.json");
  const ProgramResult whole = simulateInto(folder, "whole.json", "whole.h5");
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  return folder;
}

TEST(SimulationProgram, AKilledRunKeepsEveryOutputBeforeAndAReRunFromTheLastEndsAsTheUninterruptedOne) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string folder = wholeRun("killed");
  const int writes = korv::testing::countWrites(hpcProgram, argumentsInto("whole.json", "traced.h5"), folder);
  ASSERT_GT(writes, 50);

  std::mt19937 random(100);
  int reRuns = 0;
  for (int kill = 0; kill < 6; ++kill) {
    const int write = std::uniform_int_distribution<int>(writes / 10, writes - 10)(random);
    const std::string what = "killed at write " + std::to_string(write) + " of " + std::to_string(writes);
    std::filesystem::remove(folder + "/parts.h5");
    const ProgramResult killed = korv::testing::killAtWrite(write, hpcProgram, argumentsInto("whole.json", "parts.h5"), folder);
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << what << "\n" << killed.err;
    // (Killed before its first output, the run leaves the file without one.)
    const std::map<int, double> held = expectOutputsOfTheWholeRun(folder + "/parts.h5", folder + "/whole.h5", what);
    if (!held.empty() && held.rbegin()->second > 0.0 && reRuns++ < 3) expectReRunToTheEnd(folder, "parts.h5", held.rbegin()->second, what);
  }
  EXPECT_GE(reRuns, 2);
}

// A run killed in the moment of a flush of its results file (the journal sealed, the file written
// with none or a part of it), its folder then copied as users copy it (cp -a, cp -r, tar): each
// copy, and the folder itself, reads every output up to the one being flushed whole, as the
// uninterrupted run wrote it, and a re-run from the last ends with the uninterrupted run's.
TEST(SimulationProgram, AFolderCopiedAfterAKillInAFlushReadsWholeAndReRuns) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string base = wholeRun("flush_killed");
  const std::vector<korv::testing::TracedFlush> flushes = korv::testing::flushesOf(
      korv::testing::traceCalls("pwrite64,unlink", hpcProgram, argumentsInto("whole.json", "parts.h5"), base), "parts.h5");
  ASSERT_GE(flushes.size(), 6u);
  const std::vector<int>& writes = flushes[5].writesIntoFile;
  // The flush's output: what the file holds without the journal where the kill left it untouched.
  std::size_t flushed = 0;
  // Killed at the flush's first write into the file, and at its last.
  for (const int write : {writes.front(), writes.back()}) {
    const std::string killed = base + "/killed";
    std::filesystem::remove_all(killed);
    std::filesystem::create_directories(killed);
    for (const char* file : {"run.h5", "whole.json", "whole.h5"}) std::filesystem::copy_file(base + "/" + file, killed + "/" + file);
    const ProgramResult result = korv::testing::killAtWrite(write, hpcProgram, argumentsInto("whole.json", "parts.h5"), killed);
    ASSERT_EQ(result.exitCode, 128 + SIGKILL) << "write " << write << "\n" << result.err;
    ASSERT_TRUE(std::filesystem::exists(killed + "/parts.h5.journal")) << "write " << write;
    const std::vector<std::string> copies = korv::testing::copiesAsUsersMakeThem(killed);
    if (write == writes.front()) {
      std::filesystem::copy_file(killed + "/parts.h5", base + "/without.h5", std::filesystem::copy_options::overwrite_existing);
      flushed = expectOutputsOfTheWholeRun(base + "/without.h5", base + "/whole.h5", "without").size();
    }
    for (const std::string& copy : copies) {
      const std::string what = copy + ", killed at write " + std::to_string(write);
      const std::map<int, double> held = expectOutputsOfTheWholeRun(copy + "/parts.h5", copy + "/whole.h5", what);
      EXPECT_EQ(held.size(), flushed + 1) << what << ": the output of the flush";
      EXPECT_FALSE(std::filesystem::exists(copy + "/parts.h5.journal")) << what;
      if (write == writes.front() && !held.empty()) expectReRunToTheEnd(copy, "parts.h5", held.rbegin()->second, what);
    }
  }
}

// The names in the folder that end in ".tmp".
std::vector<std::string> temporariesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  return names;
}

// A run killed before its results file took its name leaves the temporary it wrote; the next
// run into that file, anew or a re-run, removes it.
// A run whose folder it may not write into (an unprivileged user's, the folder closed to it; root
// passes every permission) ends at its start with exit 1 naming the folder, the file it tried and
// the reason, a new run and a re-run alike; the earlier results file keeps its bytes and its time.
TEST(SimulationProgram, ARunInAFolderItCannotWriteEndsAtItsStartAndChangesNothing) {
  namespace fs = std::filesystem;
  const std::string parent = wholeRun("closed_folder");
  const std::string folder = parent + "/closed";
  fs::create_directories(folder);
  for (const auto& [from, to] : std::map<std::string, std::string>{
           {"run.h5", "run.h5"}, {"whole.h5", "results.h5"}, {"whole.json", "whole.json"}})
    fs::copy_file(parent + "/" + from, folder + "/" + to);
  writeConfiguration(folder, 50, 100, 10, "rest.json");
  if (::geteuid() == 0) {
    for (const std::string& path : {folder, folder + "/run.h5", folder + "/results.h5", folder + "/whole.json",
                                    folder + "/rest.json"})
      ASSERT_EQ(::chown(path.c_str(), korv::testing::unprivilegedUser, korv::testing::unprivilegedUser), 0) << path;
  }
  const std::string results = korv::testing::readTextFile(folder + "/results.h5");
  const fs::file_time_type written = fs::last_write_time(folder + "/results.h5");
  ::chmod(folder.c_str(), 0555);
  for (const char* configuration : {"whole.json", "rest.json"}) {
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    options.unprivileged = true;
    const ProgramResult run = korv::testing::runProcess(hpcProgram, argumentsInto(configuration, "results.h5"), parent, options);
    EXPECT_EQ(run.exitCode, 1) << configuration << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find("The folder '" + folder + "' that the run writes its outputs into does not take files (making "
                           "the file '" + folder + "/.korvella-probe."),
              std::string::npos)
        << configuration << "\n" << run.err;
    EXPECT_NE(run.err.find("there failed: Permission denied)"), std::string::npos) << configuration << "\n" << run.err;
    EXPECT_TRUE(korv::testing::readTextFile(folder + "/results.h5") == results) << configuration;
    EXPECT_EQ(fs::last_write_time(folder + "/results.h5"), written) << configuration;
  }
  ::chmod(folder.c_str(), 0755);
}

TEST(SimulationProgram, TheTemporaryOfAKilledRunGoesWithTheNextRun) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string folder = wholeRun("left_temporary");
  writeConfiguration(folder, 50, 100, 10, "rest.json");
  for (const char* next : {"whole.json", "rest.json"}) {
    std::filesystem::copy_file(folder + "/whole.h5", folder + "/parts.h5", std::filesystem::copy_options::overwrite_existing);
    const ProgramResult killed = korv::testing::killAtWrite(1, hpcProgram, argumentsInto("whole.json", "parts.h5"), folder);
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    ASSERT_EQ(temporariesIn(folder).size(), 1u) << next;
    const ProgramResult rest = simulateInto(folder, next, "parts.h5");
    EXPECT_EQ(rest.exitCode, 0) << next << "\n" << rest.err;
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>{}) << next;
  }
}

TEST(SimulationProgram, ARunOutOfDiskEndsNamingTheResultsFileAndAReRunGoesOnFromItsLastOutput) {
  const std::string folder = wholeRun("disk_full");
  const auto size = static_cast<int>(std::filesystem::file_size(folder + "/whole.h5") / 1024);
  for (const int kilobytes : {size / 2, 3 * size / 4}) {
    const std::string what = std::to_string(kilobytes) + " KiB of " + std::to_string(size);
    std::filesystem::remove(folder + "/parts.h5");
    std::vector<std::string> limited = {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\"",
                                        hpcProgram};
    for (const std::string& argument : argumentsInto("whole.json", "parts.h5")) limited.push_back(argument);
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    const ProgramResult full = korv::testing::runProcess("/bin/bash", limited, folder, options);
    EXPECT_EQ(full.exitCode, 1) << what;
    EXPECT_NE(full.err.find("'parts.h5'"), std::string::npos) << what << "\n" << full.err;
    const std::map<int, double> held = expectOutputsOfTheWholeRun(folder + "/parts.h5", folder + "/whole.h5", what);
    ASSERT_GE(held.size(), 2u) << what;
    expectReRunToTheEnd(folder, "parts.h5", held.rbegin()->second, what);
  }
}

// A re-run from 50 s reads the output 5 of HydState: a flipped bit or a zeroed block of its bytes
// is refused naming the file and the dataset, or (where it changes nothing read) the re-run goes
// on exactly; a value that is no number is refused so, also in a dataset written without
// checksums as earlier versions wrote it, which otherwise reads as before.
TEST(SimulationProgram, ADamagedOrNonFiniteReRunStateIsRefusedNamingFileAndDataset) {
  const std::string folder = wholeRun("damaged");
  const std::string restored = dataio::resultDatasetPath(hydState, 5);
  const std::vector<h5io::testing::ByteRange> chunks = h5io::testing::storedBytes(folder + "/whole.h5", restored);
  ASSERT_EQ(chunks.size(), 1u);
  const std::uint64_t address = chunks[0].offset, size = chunks[0].size;
  ASSERT_GT(size, 4096u);
  const auto patchBytes = [](const std::string& file, haddr_t at, const std::function<void(std::string&)>& change) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(4096, '\0');
    stream.seekg(static_cast<std::streamoff>(at));
    stream.read(&bytes[0], 4096);
    change(bytes);
    stream.seekp(static_cast<std::streamoff>(at));
    stream.write(bytes.data(), 4096);
  };
  const auto rewritePlain = [&](const std::string& file, double first) {
    std::vector<double> values = storedValues(file, hydState, 5);
    values[9] = first;
    const h5io::File h5 = h5io::openFile(file, h5io::ReadWrite);
    ASSERT_GE(H5Ldelete(h5.id(), restored.c_str(), H5P_DEFAULT), 0);
    h5io::write(h5, restored, values.data(), {400, 3}).setAttribute("t", 50.0);
  };
  struct Case {
    std::string name;
    std::function<void(const std::string& file)> damage;
    std::string refusal;  // empty: the re-run goes on exactly
  };
  // The file named once, before the h5io text.
  const std::string checksum =
      "the results file 'damaged.h5' failed: The HDF5 dataset '" + restored + "' fails its checksum: the file is damaged.";
  std::vector<Case> cases;
  std::mt19937 random(100);
  for (int flip = 0; flip < 20; ++flip) {
    const hsize_t byte = std::uniform_int_distribution<hsize_t>(0, size - 1)(random);
    const int bit = std::uniform_int_distribution<int>(0, 7)(random);
    cases.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(byte),
                     [&, byte, bit](const std::string& file) {
                       patchBytes(file, address + byte, [&](std::string& bytes) { bytes[0] ^= static_cast<char>(1 << bit); });
                     },
                     checksum});
  }
  cases.push_back({"zeroed block",
                   [&](const std::string& file) {
                     patchBytes(file, (address + size / 2) / 4096 * 4096, [](std::string& bytes) { bytes.assign(4096, '\0'); });
                   },
                   checksum});
  cases.push_back({"nan", [&](const std::string& file) { rewritePlain(file, std::nan("")); },
                   "'" + restored + "', element 3: value 0 is nan, expected a finite number."});
  cases.push_back({"plain", [&](const std::string& file) { rewritePlain(file, storedValues(file, hydState, 5)[9]); }, ""});
  for (const Case& c : cases) {
    const std::string file = folder + "/damaged.h5";
    std::filesystem::copy_file(folder + "/whole.h5", file, std::filesystem::copy_options::overwrite_existing);
    c.damage(file);
    writeConfiguration(folder, 50, 100, 10, "rest.json");
    const ProgramResult rest = simulateInto(folder, "rest.json", "damaged.h5");
    if (c.refusal.empty()) {
      EXPECT_EQ(rest.exitCode, 0) << c.name << "\n" << rest.err;
      for (int index = 5; index <= 10; ++index)
        EXPECT_EQ(storedValues(file, hydState, index), storedValues(folder + "/whole.h5", hydState, index)) << c.name;
      continue;
    }
    EXPECT_EQ(rest.exitCode, 1) << c.name;
    EXPECT_NE(rest.err.find("the results file 'damaged.h5'"), std::string::npos) << c.name << ": " << rest.err;
    EXPECT_NE(rest.err.find(c.refusal), std::string::npos) << c.name << ": " << rest.err;
  }
}

// The dataset written anew as earlier versions wrote it: contiguous, without checksum and digest.
void rewriteWithoutDigest(const std::string& file, const std::string& path, const std::vector<double>& values,
                          std::uint64_t columns) {
  const h5io::File h5 = h5io::openFile(file, h5io::ReadWrite);
  const double time = h5io::exists(h5, path) && path.rfind("/RESULTS/", 0) == 0 ? h5io::readAttribute(h5, path, "t") : -1;
  ASSERT_GE(H5Ldelete(h5.id(), path.c_str(), H5P_DEFAULT), 0) << path;
  const h5io::DatasetHandle written = h5io::write(h5, path, values.data(), {values.size() / columns, columns});
  if (time >= 0) written.setAttribute("t", time);
}

std::vector<double> tableValues(const std::string& file, const std::string& path) {
  h5io::ArrayBuffer<double> table = h5io::openDataset(h5io::openFile(file, h5io::ReadOnly), path).readArray<double>();
  return std::vector<double>(table.data(), table.data() + table.count());
}

// The copies of the model in the results file and its outputs are what the results program
// draws and what a re-run continues: a node moved by 3 m in 'NodesAll/Coordnts' and the water
// 5 m higher in the output the re-run starts from (50 s) are refused by the re-run and by the
// results program naming the file and the dataset, whether the dataset keeps the checksums of the
// run that wrote it (refused by its digest) or was written anew without them as earlier versions
// wrote (the moved node is then not the mesh of the digest at the file's root and of the
// runfile). The copy of the minimum depth changed: the results program refuses it, the re-run
// takes the runfile's own and writes it anew. A dataset written without digest as earlier versions
// did is read as before.
TEST(SimulationProgram, AMovedNodeOrAChangedDepthIsRefusedByTheReRunAndTheResultsProgramNamingFileAndDataset) {
  const std::string folder = prepare("copies", sloshingModel());
  std::ofstream(folder + "/whole.json")
      << R"({"SIMULATION":{"TIME":{"start":0,"end":100,"out":10},"OUTPUT":["water_depth","flow_velocity_abs"]}})";
  std::ofstream(folder + "/rest.json")
      << R"({"SIMULATION":{"TIME":{"start":50,"end":100,"out":10},"OUTPUT":["water_depth","flow_velocity_abs"]}})";
  std::ofstream(folder + "/export.json") << R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})";
  ASSERT_EQ(simulateInto(folder, "whole.json", "whole.h5").exitCode, 0);
  const std::string whole = folder + "/whole.h5", coordinates = "NodesAll/Coordnts";
  const std::string depth = dataio::resultDatasetPath(hydState, 5), minimumDepth = "Parameters/MinWaterDepth";
  std::vector<double> moved = tableValues(whole, coordinates);
  moved[3 * 7] += 3.0;
  std::vector<double> higher = storedValues(whole, hydState, 5);
  for (std::size_t cell = 0; cell < higher.size(); cell += 3) higher[cell] += 5.0;
  const auto fails = [](const std::string& path) { return "The HDF5 dataset '" + path + "' fails its checksum: the file is damaged."; };
  struct Case {
    std::string name;
    std::function<void(const std::string& file)> damage;
    std::string rerunRefusal, resultsRefusal;  // empty: goes on
  };
  const Case cases[] = {
      {"node moved", [&](const std::string& file) { h5io::testing::overwriteValues(file, coordinates, moved); }, fails(coordinates),
       fails(coordinates)},
      {"node moved, written without digest", [&](const std::string& file) { rewriteWithoutDigest(file, coordinates, moved, 3); },
       "The results file <damaged.h5> holds in 'NodesAll/Coordnts' other values than the runfile <run.h5>",
       "its mesh ('CellsAll/Topology', 'NodesAll/Coordnts') is not the mesh its run computed on"},
      {"water 5 m higher", [&](const std::string& file) { h5io::testing::overwriteValues(file, depth, higher); }, fails(depth), fails(depth)},
      {"water 5 m higher, written without digest",
       [&](const std::string& file) { rewriteWithoutDigest(file, depth, storedValues(whole, hydState, 5), 3); }, "", ""},
      {"minimum depth changed", [&](const std::string& file) { h5io::testing::overwriteValues(file, minimumDepth, {0.1}); }, "",
       fails(minimumDepth)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder + "/damaged.h5";
    std::filesystem::copy_file(whole, file, std::filesystem::copy_options::overwrite_existing);
    c.damage(file);
    const ProgramResult exported = runProgram("KRv4_KORVHPC_results", {"-f", "export.json", "-r", "damaged.h5"}, folder);
    if (c.resultsRefusal.empty()) {
      EXPECT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    } else {
      EXPECT_EQ(exported.exitCode, 1);
      EXPECT_NE(exported.err.find(" -> Reading results from the file 'damaged.h5' failed: " + c.resultsRefusal),
                std::string::npos)
          << exported.err;
    }
    const ProgramResult rest = simulateInto(folder, "rest.json", "damaged.h5");
    if (c.rerunRefusal.empty()) {
      EXPECT_EQ(rest.exitCode, 0) << rest.err;
      for (int index = 5; index <= 10; ++index)
        EXPECT_EQ(storedValues(file, hydState, index), storedValues(whole, hydState, index)) << index;
      EXPECT_EQ(tableValues(file, minimumDepth), tableValues(whole, minimumDepth));
      const ProgramResult again = runProgram("KRv4_KORVHPC_results", {"-f", "export.json", "-r", "damaged.h5"}, folder);
      EXPECT_EQ(again.exitCode, 0) << again.err;
      continue;
    }
    EXPECT_EQ(rest.exitCode, 1);
    EXPECT_NE(rest.err.find(c.rerunRefusal), std::string::npos) << rest.err;
    EXPECT_NE(rest.err.find("damaged.h5"), std::string::npos) << rest.err;
    EXPECT_EQ(storedValues(file, hydState, 6), storedValues(whole, hydState, 6)) << "the file stays as it was";
  }
}

}  // namespace
