// A plane with bed load whose run is killed while it writes (strace stops it at seeded writes to
// its files) or runs out of disk (a file-size limit): the uniform channel of the bed-load tests,
// 120 s with an output of its results and restart file every 20 s and histories of two cells and
// the boundaries every 5 s at the default flush interval.
//   - killed: the file holds every output before the one being written, each whole and as the
//     uninterrupted run wrote it; the histories hold their rows up to the last of them; a run
//     continued from it (from the file of the name it writes itself) ends as the uninterrupted one;
//   - out of disk: the run ends with exit 1 naming the file, which holds the outputs before, and
//     a continue from the last ends as the uninterrupted run.
#include "BedloadProgramSupport.h"
#include "PlaneProgramSupport.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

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

}  // namespace
