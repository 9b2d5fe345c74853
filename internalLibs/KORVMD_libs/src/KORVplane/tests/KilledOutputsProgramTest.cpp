// A plane with bed load whose run is killed while it writes (strace stops it at seeded writes to
// its files) or runs out of disk (a file-size limit): the uniform channel of the bed-load tests,
// 120 s with an output of its results and restart file every 20 s and histories of two cells and
// the boundaries every 5 s at the default flush interval.
//   - killed: the file holds every output before the one being written, each whole and as the
//     uninterrupted run wrote it; the histories hold their rows up to the last of them; a run
//     continued from it (from the file of the name it writes itself) ends as the uninterrupted one;
//   - out of disk: the run ends with exit 1 naming the file, which holds the outputs before, and
//     a continue from the last ends as the uninterrupted run;
//   - continued in the folder of its restart (from the uninterrupted run's files at 60 s and at
//     its start, and after a first part of 60 s), with a whole-domain output of every format
//     and the AVS movie: the results and restart file, the histories, the balance file and every
//     whole-domain file (those that hold all times and those of one time each) end as the
//     uninterrupted run's, every output of the first part kept;
//   - two runs in one folder: a variant of the model with the same region name, started while
//     the run writes (held still by SIGSTOP), ends at its start with exit 1 naming the file and
//     the run, into the same results file or another; the run then ends with the files of a
//     lone run; a run after a killed one is not blocked.
#include "BedloadProgramSupport.h"
#include "PlaneProgramSupport.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using planetest::Flume;
using planetest::ProgramRun;

const std::string restartFile = "channel_restart.h5";

Flume channel() {
  Flume model = planetest::uniformChannelFlume();
  model.runTime = 120.0;
  model.restartStep = 20.0;
  model.output = "SPECIAL_OUTPUT {\n   type = element_history\n   element_ids = ( 1 40 )\n"
                 "   element_values = ( depth velocity )\n   output_time_step = 5\n}\n"
                 "SPECIAL_OUTPUT {\n   type = boundary_history\n   boundary_values = ( Q )\n"
                 "   output_time_step = 5\n}\n";
  return model;
}

// The model continued from the latest output of the file of the name it writes.
Flume continued() {
  Flume model = channel();
  model.morphologyInitial = "type = continue\nfile = " + restartFile + "\nrestart_solution_time = -1\n";
  return model;
}

planetest::PlaneRegion continuedRegion() {
  planetest::PlaneRegion region = continued().region();
  region.initial = "type = continue\nfile = " + restartFile + "\nrestart_solution_time = -1\n";
  region.timestep += "start_time = -1\n";
  return region;
}

// Output index -> quantity (its group and name) -> values and the time, of every group of the file.
using Outputs = std::map<unsigned, std::map<std::string, std::vector<double>>>;

Outputs outputsOf(const std::string& path) {
  Outputs outputs;
  const h5io::File file = h5io::openFile(path, h5io::ReadOnly);
  for (const char* group : {h5io::plane::CellResultsPath, h5io::plane::NodeResultsPath, h5io::plane::CellRestartPath,
                            h5io::plane::NodeRestartPath}) {
    if (!h5io::exists(file, group)) continue;
    for (const std::string& quantity : h5io::listGroups(file, group))
      for (const std::string& index : h5io::listDatasets(file, std::string(group) + "/" + quantity)) {
        const std::string dataset = std::string(group) + "/" + quantity + "/" + index;
        std::vector<double>& values = outputs[static_cast<unsigned>(std::stoul(index))][std::string(group) + "/" + quantity];
        h5io::openDataset(file, dataset).readInto(values);
        values.push_back(h5io::readAttribute(file, dataset, h5io::plane::TimeAttribute));
      }
  }
  return outputs;
}

std::vector<std::string> historyFiles(const ProgramRun& run) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(run.folder()))
    if (entry.path().filename().string().find("_th.dat") != std::string::npos)
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The rows of a text history up to the time.
std::vector<std::vector<double>> rowsUpTo(const ProgramRun& run, const std::string& file, double time) {
  std::vector<std::vector<double>> rows;
  for (const std::vector<double>& row : planetest::textRows(run, file))
    if (!row.empty() && row.front() <= time) rows.push_back(row);
  return rows;
}

// A folder with the uninterrupted run's inputs and runfile, for the program alone.
ProgramRun inputsOf(const ProgramRun& whole, const std::string& name) {
  const ProgramRun run(name);
  for (const char* file : {"channel.2dm", "inflow.txt", "rating.txt", "sim.json", "run.h5"})
    fs::copy_file(whole.folder() + "/" + file, run.folder() + "/" + file, fs::copy_options::overwrite_existing);
  return run;
}

const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";
const std::vector<std::string> simulation = {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5", "-n", "1"};

// The outputs of the killed or starved run are those of the uninterrupted run from 0 on, each
// whole; the number of them.
unsigned expectWholeOutputsBefore(const ProgramRun& run, const Outputs& whole, const std::string& what) {
  if (!run.exists(restartFile)) return 0;
  const Outputs held = outputsOf(run.folder() + "/" + restartFile);
  unsigned index = 0;
  for (const auto& [number, datasets] : held) {
    EXPECT_EQ(number, index) << what << ": the outputs follow one another from 0";
    EXPECT_TRUE(datasets == whole.at(number)) << what << ": output " << number << " differs";
    ++index;
  }
  return index;
}

// A run continued from the latest output of the run's file ends on the uninterrupted run's state.
void expectContinuedToTheEnd(const ProgramRun& run, const Outputs& whole, const std::string& what) {
  planetest::writeChannelSeries(run);
  run.write("channel.2dm", continued().mesh());
  const korv::testing::ProcessResult resumed = run.run(planetest::commandFile({continuedRegion()}, 1));
  ASSERT_EQ(resumed.exitCode, 0) << what << "\n" << resumed.out << resumed.err;
  const Outputs end = outputsOf(run.folder() + "/" + restartFile);
  EXPECT_TRUE(end.rbegin()->second == whole.rbegin()->second) << what << ": the continued run's end differs";
  // Continued in the folder of its restart: the outputs before it are kept.
  EXPECT_TRUE(end == whole) << what << ": the continued file is not the uninterrupted run's";
}

TEST(PlaneKilledOutputsProgram, AKilledRunKeepsEveryOutputBeforeAndItsHistoriesAndContinues) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const ProgramRun whole("whole");
  planetest::writeChannelSeries(whole);
  ASSERT_EQ(planetest::runFlume(whole, channel()).exitCode, 0);
  // The same run once more under strace, its writes counted.
  const int writes = korv::testing::countWrites(program, simulation, whole.folder());
  const Outputs outputs = outputsOf(whole.folder() + "/" + restartFile);
  ASSERT_EQ(outputs.size(), 7u);
  ASSERT_GT(writes, 100);
  EXPECT_EQ(historyFiles(whole).size(), 4u);

  std::mt19937 random(100);
  int continuedRuns = 0;
  for (int kill = 0; kill < 6; ++kill) {
    const int write = std::uniform_int_distribution<int>(writes / 10, writes - writes / 10)(random);
    const std::string what = "killed at write " + std::to_string(write) + " of " + std::to_string(writes);
    const ProgramRun killed = inputsOf(whole, "killed" + std::to_string(kill));
    const korv::testing::ProcessResult result = korv::testing::killAtWrite(write, program, simulation, killed.folder());
    ASSERT_EQ(result.exitCode, 128 + SIGKILL) << what << "\n" << result.err;
    const unsigned held = expectWholeOutputsBefore(killed, outputs, what);
    ASSERT_GE(held, 1u) << what;
    const double last = outputs.at(held - 1).begin()->second.back();
    for (const std::string& history : historyFiles(whole))
      EXPECT_EQ(rowsUpTo(killed, history, last), rowsUpTo(whole, history, last)) << what << ": " << history;
    // (A continue from the start time is a case of its own.)
    if (held >= 2 && continuedRuns++ < 2) expectContinuedToTheEnd(killed, outputs, what);
  }
  EXPECT_GE(continuedRuns, 2);
}

// A run killed in the moment of a flush of its results file (the journal sealed, the file written
// with none or a part of it), its folder then copied as users copy it (cp -a, cp -r, tar): each
// copy, and the folder itself, reads every output up to the one being flushed whole, as the
// uninterrupted run wrote it, and a run continued from the copy ends as the uninterrupted one.
TEST(PlaneKilledOutputsProgram, AFolderCopiedAfterAKillInAFlushReadsWholeAndContinues) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const ProgramRun whole("whole");
  planetest::writeChannelSeries(whole);
  ASSERT_EQ(planetest::runFlume(whole, channel()).exitCode, 0);
  const Outputs outputs = outputsOf(whole.folder() + "/" + restartFile);
  // Every output but the first (which gives the new file its name) flushes through a journal.
  const std::vector<korv::testing::TracedFlush> flushes =
      korv::testing::flushesOf(korv::testing::traceCalls("pwrite64,unlink", program, simulation, whole.folder()), restartFile);
  ASSERT_GE(flushes.size(), outputs.size() - 1);
  const std::vector<int>& writes = flushes[2].writesIntoFile;
  // The flush's output: what the file holds without the journal where the kill left it untouched.
  unsigned flushed = 0;
  // Killed at the flush's first write into the file, and at its last.
  for (const int write : {writes.front(), writes.back()}) {
    fs::remove_all(korv::testing::testFolder() + "/killed");
    const ProgramRun killed = inputsOf(whole, "killed");
    const korv::testing::ProcessResult result = korv::testing::killAtWrite(write, program, simulation, killed.folder());
    ASSERT_EQ(result.exitCode, 128 + SIGKILL) << "write " << write << "\n" << result.err;
    ASSERT_TRUE(killed.exists(restartFile + ".journal")) << "write " << write;
    const std::vector<std::string> copies = korv::testing::copiesAsUsersMakeThem(killed.folder());
    if (write == writes.front()) {
      const ProgramRun without("without");
      fs::copy_file(killed.folder() + "/" + restartFile, without.folder() + "/" + restartFile,
                    fs::copy_options::overwrite_existing);
      flushed = expectWholeOutputsBefore(without, outputs, "without");
    }
    for (const std::string& folder : copies) {
      const std::string what = folder + ", killed at write " + std::to_string(write);
      const ProgramRun copy(fs::path(folder).filename().string());
      EXPECT_EQ(expectWholeOutputsBefore(copy, outputs, what), flushed + 1) << what << ": the output of the flush";
      EXPECT_FALSE(copy.exists(restartFile + ".journal")) << what;
      if (write == writes.front()) expectContinuedToTheEnd(copy, outputs, what);
    }
  }
}

TEST(PlaneKilledOutputsProgram, ARunOutOfDiskEndsNamingTheFileAndContinuesFromItsLastOutput) {
  const ProgramRun whole("whole");
  planetest::writeChannelSeries(whole);
  ASSERT_EQ(planetest::runFlume(whole, channel()).exitCode, 0);
  const Outputs outputs = outputsOf(whole.folder() + "/" + restartFile);
  const auto size = static_cast<int>(fs::file_size(whole.folder() + "/" + restartFile) / 1024);
  for (const int kilobytes : {size / 2, 3 * size / 4, size - 8}) {
    const std::string what = std::to_string(kilobytes) + " KiB of " + std::to_string(size);
    const ProgramRun full = inputsOf(whole, "full" + std::to_string(kilobytes));
    std::vector<std::string> limited = {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\"",
                                        program};
    limited.insert(limited.end(), simulation.begin(), simulation.end());
    const korv::testing::ProcessResult result = full.program("/bin/bash", limited);
    EXPECT_EQ(result.exitCode, 1) << what << "\n" << result.out << result.err;
    const std::string error = Korvella::test::unwrapped(result.err);
    EXPECT_NE(error.find("Writing the results file './" + restartFile + "' of the region 'channel' failed"),
              std::string::npos)
        << what << "\n" << result.err;
    ASSERT_GE(expectWholeOutputsBefore(full, outputs, what), 2u) << what;
    expectContinuedToTheEnd(full, outputs, what);
  }
}

// The text of every history file of the run, by name.
std::map<std::string, std::string> historiesOf(const ProgramRun& run) {
  std::map<std::string, std::string> texts;
  for (const std::string& name : historyFiles(run)) texts[name] = korv::testing::readTextFile(run.folder() + "/" + name);
  return texts;
}

// Waits (at most 20 s) until the file exists.
void waitFor(const std::string& path) {
  for (int wait = 0; wait < 2000 && !fs::exists(path); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The simulation program in the run's folder with the arguments, its output captured in the
// folder `capture` of it; whileRunning as for korv::testing::runProcess.
korv::testing::ProcessResult simulate(const ProgramRun& run, const std::vector<std::string>& arguments,
                                      const std::string& capture, const std::function<void(int)>& whileRunning = {}) {
  fs::create_directories(run.folder() + "/" + capture);
  korv::testing::ProcessOptions options;
  options.workingFolder = run.folder();
  options.whileRunning = whileRunning;
  return korv::testing::runProcess(program, arguments, run.folder() + "/" + capture, options);
}

TEST(PlaneKilledOutputsProgram, ASecondRunIntoTheFilesOfALiveRunEndsAtItsStartAndLeavesThemToIt) {
  const ProgramRun lone("lone");
  planetest::writeChannelSeries(lone);
  ASSERT_EQ(planetest::runFlume(lone, channel()).exitCode, 0);
  const Outputs outputs = outputsOf(lone.folder() + "/" + restartFile);
  // The variant: the same region with other outputs; its runfile beside the run's.
  const ProgramRun variant("variant");
  planetest::writeChannelSeries(variant);
  Flume other = channel();
  other.restartStep = 7.0;
  ASSERT_EQ(planetest::runFlume(variant, other).exitCode, 0);

  const ProgramRun shared = inputsOf(lone, "shared");
  fs::copy_file(variant.folder() + "/run.h5", shared.folder() + "/variant.h5");
  struct Second {
    std::string results;  // the variant's results file
    std::string refused;  // the file its refusal names
    korv::testing::ProcessResult result;
  };
  std::vector<Second> seconds = {{"results.h5", "results.h5", {}}, {"variant.results.h5", "./channel.edg", {}}};
  int first = 0;
  const korv::testing::ProcessResult result = simulate(shared, simulation, "first", [&](int child) {
    first = child;
    waitFor(shared.folder() + "/" + restartFile);
    ::kill(child, SIGSTOP);
    for (Second& second : seconds)
      second.result = simulate(shared, {"-f", "sim.json", "-r", "variant.h5", "-o", second.results, "-n", "1"},
                               "second" + std::to_string(&second - seconds.data()));
    ::kill(child, SIGCONT);
  });
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  for (const Second& second : seconds) {
    EXPECT_EQ(second.result.exitCode, 1) << second.results << "\n" << second.result.out << second.result.err;
    EXPECT_NE(Korvella::test::unwrapped(second.result.err)
                  .find("The file '" + second.refused + "' is being written by another run (process " +
                        std::to_string(first) + " (KRv4_KORVMD_omp)"),
              std::string::npos)
        << second.results << "\n" << second.result.err;
  }
  EXPECT_FALSE(shared.exists("variant.results.h5")) << "the refused run made a results file";
  EXPECT_TRUE(outputsOf(shared.folder() + "/" + restartFile) == outputs) << "the run's results differ from a lone run's";
  EXPECT_EQ(historiesOf(shared), historiesOf(lone));

  // A run killed while it writes blocks nobody: the next run in the folder writes a lone run's files.
  fs::remove(shared.folder() + "/" + restartFile);
  const korv::testing::ProcessResult killed = simulate(shared, simulation, "killed", [&](int child) {
    waitFor(shared.folder() + "/" + restartFile);
    ::kill(child, SIGKILL);
  });
  ASSERT_EQ(killed.exitCode, 128 + SIGKILL);
  const korv::testing::ProcessResult after = simulate(shared, simulation, "after");
  ASSERT_EQ(after.exitCode, 0) << after.out << after.err;
  EXPECT_TRUE(outputsOf(shared.folder() + "/" + restartFile) == outputs);
  EXPECT_EQ(historiesOf(shared), historiesOf(lone));
}

// The files of the whole-domain outputs and the movie, by name: all the run's files but its
// inputs, the results files, the histories and the balance file (compared on their own), what
// the test captured and the lock of its claims.
std::map<std::string, std::string> wholeDomainFilesOf(const ProgramRun& run) {
  const std::set<std::string> others = {"channel.2dm", "inflow.txt", "rating.txt", "model.krc", "model.json",
                                        "sim.json", "run.h5", "results.h5", restartFile, "channel_balance.dat"};
  std::map<std::string, std::string> texts;
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || others.count(name) > 0 || name.find("_th.dat") != std::string::npos ||
        name.front() == '.' || name.rfind("run", 0) == 0)  // (what the test captured of the programs)
      continue;
    texts[name] = korv::testing::readTextFile(entry.path().string());
  }
  return texts;
}

// The lines of a text file but its last (the balance file's run time).
std::vector<std::string> linesButTheLast(const ProgramRun& run, const std::string& name) {
  std::istringstream text(korv::testing::readTextFile(run.folder() + "/" + name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  if (!lines.empty()) lines.pop_back();
  return lines;
}

TEST(PlaneKilledOutputsProgram, ARunContinuedInTheFolderOfItsRestartEndsWithTheFilesOfTheUninterruptedOne) {
  Flume model = channel();
  model.output += "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment water_volume )\n"
                  "   output_time_step = 10\n}\n";
  // Every format of the whole-domain outputs, every 20 s (one of them at 40 s: between two
  // restarts), and the movie; the tables, data sets, movie and Tecplot files hold all their
  // times, the VTK and shape files one time each.
  for (const char* tags : {"type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = ascii\n",
                           "type = node_centered\nvalues = ( depth wse )\nformat = ascii\n",
                           "type = element_centered\nvalues = ( depth velocity )\nformat = sms\n",
                           "type = node_centered\nvalues = ( depth )\nformat = sms\n",
                           "type = element_centered\nvalues = ( depth velocity )\nformat = vtk\n",
                           "type = node_centered\nvalues = ( depth )\nformat = shape\n",
                           "type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = tecplot\n",
                           "type = node_centered\nvalues = ( depth velocity )\nformat = tecplot\nsplit_file = yes\n",
                           "type = element_centered\nvalues = ( depth velocity )\nformat = tecplot\nbinary = yes\n",
                           "type = avs_ucd\n"})
    model.output += std::string("SPECIAL_OUTPUT {\n") + tags + "output_time_step = 20\n}\n";
  model.output += "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth )\nformat = ascii\noutput_time_step = 40\n}\n";
  const ProgramRun whole("whole");
  planetest::writeChannelSeries(whole);
  ASSERT_EQ(planetest::runFlume(whole, model).exitCode, 0);
  const Outputs outputs = outputsOf(whole.folder() + "/" + restartFile);
  ASSERT_EQ(outputs.size(), 7u);
  const std::string balance = "channel_balance.dat";
  const std::map<std::string, std::string> wholeDomain = wholeDomainFilesOf(whole);
  for (const char* name : {"channel_els.dat", "channel_els.dat.1", "channel_nds.dat", "channel_els_depth.sol",
                           "channel_els_velocity.sol", "channel_Movie_AVS.inp", "channel_els_tecplot.dat",
                           "channel_nds_depth_tecplot.dat", "channel_els_tecplot.plt", "channel_els_track.dat"})
    ASSERT_EQ(wholeDomain.count(name), 1u) << name;

  const struct {
    const char* what;
    double firstPart;  // the run time of a first part in the folder; 0: the uninterrupted run's files
    double restart;
  } cases[] = {
      {"continued at 60 s among the uninterrupted run's files", 0.0, 60.0},
      {"continued at its start among the uninterrupted run's files", 0.0, 0.0},
      {"continued at 60 s after a first part of 60 s", 60.0, 60.0},
  };
  for (const auto& c : cases) {
    const ProgramRun parts("parts" + std::to_string(&c - cases));
    if (c.firstPart > 0.0) {
      planetest::writeChannelSeries(parts);
      Flume first = model;
      first.runTime = c.firstPart;
      ASSERT_EQ(planetest::runFlume(parts, first).exitCode, 0) << c.what;
    } else {
      fs::copy(whole.folder(), parts.folder(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
    Flume second = model;
    const std::string from = "type = continue\nfile = " + restartFile + "\nrestart_solution_time = " +
                             std::to_string(c.restart) + "\n";
    second.morphologyInitial = from;
    planetest::PlaneRegion region = second.region();
    region.initial = from;
    region.timestep += "start_time = -1\n";
    const korv::testing::ProcessResult result = parts.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << c.what << "\n" << result.out << result.err;
    EXPECT_TRUE(outputsOf(parts.folder() + "/" + restartFile) == outputs) << c.what << ": " << restartFile;
    EXPECT_EQ(historiesOf(parts), historiesOf(whole)) << c.what;
    EXPECT_EQ(linesButTheLast(parts, balance), linesButTheLast(whole, balance)) << c.what;
    const std::map<std::string, std::string> left = wholeDomainFilesOf(parts);
    for (const auto& [name, text] : wholeDomain) {
      ASSERT_EQ(left.count(name), 1u) << c.what << ": " << name;
      EXPECT_TRUE(left.at(name) == text) << c.what << ": " << name << " differs from the uninterrupted run's";
    }
    EXPECT_EQ(left.size(), wholeDomain.size()) << c.what;
    EXPECT_FALSE(parts.exists(restartFile + ".bak")) << c.what;
  }
}

}  // namespace
