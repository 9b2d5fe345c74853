// The plane's shapefile and binary Tecplot outputs of a run killed while they write: a channel
// of 800 triangles (451 nodes), 120 s with its depth and velocity at the nodes as shapefiles
// (four tables, wse with them, gaining a column every 10 s) and at the cells as one binary Tecplot file (a zone
// every 10 s), and a restart every 20 s.
//   - a plain run killed once its Tecplot file holds two zones: the file reads those two zones;
//     the continue from its latest restart removes the killed run's scratch file and ends with
//     the uninterrupted run's file;
//   - a plain run killed while a table takes a column: every table reads whole, with the columns
//     of the uninterrupted run up to the one being added, and the continue keeps every column;
//   - a continue in place of the uninterrupted run from 60 s, killed before each table of its
//     first output time takes its column, before its Tecplot file takes its first zone, and at
//     writes spread over that output time, then continued once more: every file ends as the
//     uninterrupted run's, and no scratch file or temporary is left.
#include "BedloadProgramSupport.h"
#include "PlaneProgramSupport.h"
#include "TestFolder.h"

#include "TecplotFileReader.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using planetest::ProgramRun;

// The node output's tables, in the order they take their columns (wse goes with depth).
const std::vector<std::string> tables = {"channel_nds_depth", "channel_nds_velocity_x", "channel_nds_velocity_y",
                                         "channel_nds_wse"};
const std::string tecplotFile = "channel_els_tecplot.plt";

planetest::Flume channel() {
  planetest::Flume model = planetest::uniformChannelFlume();
  model.nx = 40;
  model.ny = 10;
  model.dx = 5.0;
  model.dy = 1.0;
  model.runTime = 120.0;
  model.restartStep = 20.0;
  model.output = "SPECIAL_OUTPUT {\ntype = node_centered\nvalues = ( depth velocity )\nformat = shape\n"
                 "output_time_step = 10\n}\n"
                 "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth velocity )\nformat = tecplot\n"
                 "binary = yes\noutput_time_step = 10\n}\n";
  return model;
}

// The channel's region, hydraulics only, continued from the restart of that time (-1: the
// latest) when one is given.
planetest::PlaneRegion region(std::optional<double> continuedFrom = std::nullopt) {
  planetest::PlaneRegion plane = channel().region();
  plane.morphology.clear();
  if (continuedFrom) {
    plane.initial = "type = continue\nfile = channel_restart.h5\nrestart_solution_time = " +
                    std::to_string(*continuedFrom) + "\n";
    plane.timestep += "start_time = -1\n";
  }
  return plane;
}

const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";
const std::vector<std::string> simulation = {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5", "-n", "1"};

// The run's command file through the converter and the setup into run.h5, ready for the program.
void prepare(const ProgramRun& run, const planetest::PlaneRegion& plane) {
  planetest::writeChannelSeries(run);
  run.write("channel.2dm", channel().mesh());
  run.write("sim.json", R"({"SIMULATION": {}})");
  ASSERT_EQ(run.program("KRv4_converter", {run.write("model.krc", planetest::commandFile({plane}, 1)), "-o", "model.json"})
                .exitCode,
            0);
  ASSERT_EQ(run.program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"}).exitCode, 0);
}

// The program in the run's folder; whileRunning as for korv::testing::runProcess.
korv::testing::ProcessResult simulate(const ProgramRun& run, const std::function<void(int)>& whileRunning = {}) {
  korv::testing::ProcessOptions options;
  options.workingFolder = run.folder();
  options.whileRunning = whileRunning;
  return korv::testing::runProcess(program, simulation, run.folder(), options);
}

// The bytes of the writers' files, by name.
std::map<std::string, std::string> writtenFiles(const ProgramRun& run) {
  std::map<std::string, std::string> files;
  for (const std::string& stem : tables)
    for (const char* extension : {".shp", ".shx", ".dbf"})
      files[stem + extension] = korv::testing::readTextFile(run.folder() + "/" + stem + extension);
  files[tecplotFile] = korv::testing::readTextFile(run.folder() + "/" + tecplotFile);
  return files;
}

void expectTheFilesOf(const ProgramRun& run, const std::map<std::string, std::string>& whole, const std::string& what) {
  for (const auto& [name, bytes] : writtenFiles(run)) EXPECT_TRUE(bytes == whole.at(name)) << what << ": " << name;
  for (const auto& entry : fs::directory_iterator(run.folder()))
    EXPECT_NE(entry.path().extension(), ".tmp") << what << ": " << entry.path().filename() << " left";
}

// A table read whole through shapelib: its column names and every value as text.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

Table readTable(const std::string& path) {
  Table table;
  DBFHandle dbf = DBFOpen(path.c_str(), "rb");
  if (dbf == nullptr) return table;
  for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
    table.columns.emplace_back(name);
  }
  for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
    table.rows.emplace_back();
    for (int f = 0; f < DBFGetFieldCount(dbf); ++f) table.rows.back().emplace_back(DBFReadStringAttribute(dbf, r, f));
  }
  DBFClose(dbf);
  return table;
}

TEST(PlaneKilledWritersProgram, ATecplotFileKilledAfterTwoOutputTimesReadsThoseTwoZones) {
  const ProgramRun whole("whole");
  prepare(whole, region());
  ASSERT_EQ(simulate(whole).exitCode, 0);
  const tecio::ReadFile zones = tecio::readTecplotFile(whole.folder() + "/" + tecplotFile);
  ASSERT_EQ(zones.zones.size(), 13u);

  const ProgramRun killed("killed");
  prepare(killed, region());
  const std::string path = killed.folder() + "/" + tecplotFile;
  // (Two, unless the run wrote two zones within one of the slices it ran in.)
  const auto twoZones = [&] {
    try {
      return tecio::readTecplotFile(path).zones.size() >= 2;
    } catch (const std::exception&) {
      return false;
    }
  };
  int pid = 0;
  const korv::testing::ProcessResult result =
      simulate(killed, [&](int child) { ASSERT_TRUE(korv::testing::killWhenSeen(pid = child, twoZones)); });
  ASSERT_EQ(result.exitCode, 128 + SIGKILL) << result.out << result.err;
  const tecio::ReadFile held = tecio::readTecplotFile(path);
  ASSERT_GE(held.zones.size(), 2u);
  ASSERT_LT(held.zones.size(), zones.zones.size());
  for (std::size_t z = 0; z < held.zones.size(); ++z) {
    EXPECT_EQ(held.zones[z].solutionTime, 10.0 * z);
    EXPECT_EQ(held.zones[z].values, zones.zones[z].values) << "zone " << z;
  }
  const std::string scratch = "tecio_scratch_" + std::to_string(pid) + "_1.tmp";
  EXPECT_TRUE(killed.exists(scratch)) << "the killed run's scratch file, left by the kill";

  prepare(killed, region(-1.0));
  const korv::testing::ProcessResult continued = simulate(killed);
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  EXPECT_FALSE(killed.exists(scratch)) << "removed by the next run in the folder";
  EXPECT_TRUE(korv::testing::readTextFile(path) == korv::testing::readTextFile(whole.folder() + "/" + tecplotFile));
}

TEST(PlaneKilledWritersProgram, ATableKilledWhileItTakesAColumnReadsWholeAndTheContinueKeepsEveryColumn) {
  const ProgramRun whole("whole");
  prepare(whole, region());
  ASSERT_EQ(simulate(whole).exitCode, 0);
  std::vector<Table> wholeTables;
  for (const std::string& stem : tables) wholeTables.push_back(readTable(whole.folder() + "/" + stem + ".dbf"));
  ASSERT_EQ(wholeTables.front().columns.size(), 14u) << "ext_id and 13 times";

  const ProgramRun killed("killed");
  prepare(killed, region());
  // Held while a table is being replaced by one with its fourth or a later time column.
  const auto takingAColumn = [&](int child) {
    const std::string mark = "." + std::to_string(child) + ".tmp";
    for (const std::string& stem : tables)
      if (fs::exists(killed.folder() + "/" + stem + ".dbf" + mark))
        return readTable(killed.folder() + "/" + tables.front() + ".dbf").columns.size() >= 4;
    return false;
  };
  const korv::testing::ProcessResult result = simulate(killed, [&](int child) {
    ASSERT_TRUE(korv::testing::killWhenSeen(child, [&] { return takingAColumn(child); }));
  });
  ASSERT_EQ(result.exitCode, 128 + SIGKILL) << result.out << result.err;
  std::size_t columns = 0;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const Table table = readTable(killed.folder() + "/" + tables[t] + ".dbf");
    ASSERT_GE(table.columns.size(), t == 0 ? 4u : 3u) << tables[t];
    ASSERT_EQ(table.rows.size(), wholeTables[t].rows.size()) << tables[t];
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      for (std::size_t c = 0; c < table.columns.size(); ++c)
        ASSERT_EQ(table.rows[r][c], wholeTables[t].rows[r][c]) << tables[t] << " row " << r << " column " << c;
    if (t > 0) {
      EXPECT_LE(table.columns.size(), columns) << "the tables take the column one after the other";
      EXPECT_GE(table.columns.size() + 1, columns) << tables[t];
    }
    columns = table.columns.size();
  }

  prepare(killed, region(-1.0));
  const korv::testing::ProcessResult continued = simulate(killed);
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  expectTheFilesOf(killed, writtenFiles(whole), "continued");
}

// The continue in place of the uninterrupted run's folder from 60 s, killed in its first output
// time, then continued once more from 60 s. strace counts every thread's calls apart, so a call
// numbered beyond what the continue's own thread makes of it over the whole run is one of the
// first output time's writers: the renames of its tables (the first table's last write before
// its rename among the writes), the writes into the tables (write) and into the Tecplot file
// (writev).
TEST(PlaneKilledWritersProgram, AContinueInPlaceKilledAtEveryWriteOfItsFirstOutputTimeEndsAsTheUninterruptedRun) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const ProgramRun whole("whole");
  prepare(whole, region());
  ASSERT_EQ(simulate(whole).exitCode, 0);
  const std::map<std::string, std::string> files = writtenFiles(whole);
  const auto inPlace = [&](const std::string& name) {
    fs::remove_all(korv::testing::testFolder() + "/" + name);
    const ProgramRun run(name);
    fs::copy(whole.folder(), run.folder(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    prepare(run, region(60.0));
    return run;
  };

  // The calls of every thread of the continue, uninterrupted, and its first writers.
  const ProgramRun traced = inPlace("traced");
  const std::vector<korv::testing::TracedCall> calls =
      korv::testing::traceCalls("write,writev,rename", program, simulation, traced.folder());
  ASSERT_FALSE(calls.empty());
  expectTheFilesOf(traced, files, "uninterrupted");
  std::map<std::string, std::map<int, int>> counted;  // call -> thread -> calls
  std::map<std::string, int> writerOf;                // the file a writer renamed first -> its thread
  for (const korv::testing::TracedCall& call : calls) {
    ++counted[call.name][call.thread];
    if (call.name == "rename") writerOf.emplace(fs::path(call.target).extension().string(), call.thread);
  }
  const int own = calls.front().thread;
  ASSERT_EQ(writerOf.count(".dbf") + writerOf.count(".plt"), 2u);

  struct Kill {
    std::string call;
    int number;
  };
  std::vector<Kill> kills;
  for (const auto& [call, writer, spread] : {std::tuple<std::string, std::string, int>{"rename", ".dbf", 0},
                                             {"write", ".dbf", 8}, {"writev", ".plt", 4}}) {
    const int from = counted[call][own] + 1, to = counted[call][writerOf.at(writer)];
    ASSERT_LE(from, to) << call << ": the first writer makes more of them than the continue's own thread";
    for (int k = 0; k <= (spread > 0 ? spread : to - from); ++k)
      kills.push_back({call, spread > 0 ? from + k * (to - from) / spread : from + k});
  }
  for (const Kill& kill : kills) {
    const std::string what = "killed at " + kill.call + " " + std::to_string(kill.number);
    const ProgramRun run = inPlace("kill");
    const korv::testing::ProcessResult killed = korv::testing::killAtCall(kill.number, kill.call, program, simulation, run.folder());
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << what << "\n" << killed.out << killed.err;
    const korv::testing::ProcessResult again = simulate(run);
    ASSERT_EQ(again.exitCode, 0) << what << "\n" << again.out << again.err;
    expectTheFilesOf(run, files, what);
  }
}

}  // namespace
