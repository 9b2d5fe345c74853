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
//     first output time takes its column and at writes spread over that output time into its
//     tables and its Tecplot file, then continued once more: every file ends as the
//     uninterrupted run's, and no scratch file or temporary is left;
//   - under a file-size limit (prlimit) on the simulation front and on the desktop program: exit
//     1 naming the file and the limit, no temporary left, and the continue from the latest
//     restart ends with the uninterrupted run's files.
#include "BedloadProgramSupport.h"
#include "CgnsTestSupport.h"
#include "PlaneProgramSupport.h"
#include "ReporterTestSupport.h"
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

// What the model's runs differ in.
struct Variant {
  double restartStep = 20.0;
  bool tecplot = true;     // with the binary Tecplot output
  double tableStep = 10.0;  // the shapefiles' output_time_step
};

planetest::Flume channel(const Variant& variant = {}) {
  planetest::Flume model = planetest::uniformChannelFlume();
  model.nx = 40;
  model.ny = 10;
  model.dx = 5.0;
  model.dy = 1.0;
  model.runTime = 120.0;
  model.restartStep = variant.restartStep;
  model.output = "SPECIAL_OUTPUT {\ntype = node_centered\nvalues = ( depth velocity )\nformat = shape\n"
                 "output_time_step = " + std::to_string(variant.tableStep) + "\n}\n";
  if (variant.tecplot)
    model.output += "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth velocity )\nformat = tecplot\n"
                    "binary = yes\noutput_time_step = 10\n}\n";
  return model;
}

// The channel's region, hydraulics only, continued from the restart of that time (-1: the
// latest) in the file when one is given.
planetest::PlaneRegion region(std::optional<double> continuedFrom = std::nullopt, const Variant& variant = {},
                              const std::string& restartFile = "channel_restart.h5") {
  planetest::PlaneRegion plane = channel(variant).region();
  plane.morphology.clear();
  if (continuedFrom) {
    plane.initial = "type = continue\nfile = " + restartFile + "\nrestart_solution_time = " +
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
  if (run.exists(tecplotFile)) files[tecplotFile] = korv::testing::readTextFile(run.folder() + "/" + tecplotFile);
  return files;
}

void expectTheFilesOf(const ProgramRun& run, const std::map<std::string, std::string>& whole, const std::string& what) {
  const std::map<std::string, std::string> files = writtenFiles(run);
  EXPECT_EQ(files.size(), whole.size()) << what;
  for (const auto& [name, bytes] : files) EXPECT_TRUE(whole.count(name) == 1 && bytes == whole.at(name)) << what << ": " << name;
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

// A file-size limit (prlimit, SIGXFSZ as the system sets it) on the simulation front, at sizes
// where the results and restart file (its first output, or a later one), the Tecplot file or
// the tables reach it first: the run ends with exit 1 naming the file and the limit, not killed
// by the signal, with no temporary left; from its latest restart a continue in its folder ends
// with the uninterrupted run's files.
TEST(PlaneKilledWritersProgram, UnderAFileSizeLimitTheFrontEndsNamingTheFileAndTheContinueEndsAsTheUninterruptedRun) {
  const std::string prlimit = "/usr/bin/prlimit";
  ASSERT_TRUE(fs::exists(prlimit)) << "prlimit (util-linux) is needed";
  const struct {
    Variant variant;
    std::uintmax_t limit;
    std::string named;  // the file the failure names
  } cases[] = {{{20.0, true}, 90000, "channel_restart.h5"},
               {{20.0, true}, 250000, "channel_restart.h5"},
               {{60.0, true}, 220000, tecplotFile},
               {{60.0, false, 2.5}, 200000, ".dbf"}};
  for (const auto& c : cases) {
    const std::string what = "a limit of " + std::to_string(c.limit) + " bytes, restarts every " +
                             std::to_string(c.variant.restartStep) + " s";
    const ProgramRun whole("whole");
    prepare(whole, region(std::nullopt, c.variant));
    ASSERT_EQ(simulate(whole).exitCode, 0) << what;
    const ProgramRun limited("limited");
    prepare(limited, region(std::nullopt, c.variant));
    korv::testing::ProcessOptions options;
    options.workingFolder = limited.folder();
    const korv::testing::ProcessResult result = korv::testing::runProcess(
        prlimit, {"--fsize=" + std::to_string(c.limit), std::string(KORV_BIN_DIR) + "/KRv4_simulation", "sim.json", "run.h5", "-n", "1"},
        limited.folder(), options);
    const std::string said = Korvella::test::unwrapped(result.out + result.err);
    EXPECT_EQ(result.exitCode, 1) << what << "\n" << said;
    EXPECT_EQ(said.find("SIGXFSZ"), std::string::npos) << what;
    const std::size_t named = said.find(c.named + "'");
    EXPECT_NE(named, std::string::npos) << what << "\n" << said;
    EXPECT_TRUE(said.find("larger than the system allows", named) != std::string::npos ||
                said.find("File too large", named) != std::string::npos)
        << what << "\n" << said;
    for (const auto& entry : fs::directory_iterator(limited.folder()))
      EXPECT_NE(entry.path().extension(), ".tmp") << what << ": " << entry.path().filename() << " left";
    if (c.limit > 100000) {
      ASSERT_GE(limited.outputs("channel", "Depth"), 2u) << what << ": a restart after the start to continue from";
      prepare(limited, region(-1.0, c.variant));
      const korv::testing::ProcessResult continued = simulate(limited);
      ASSERT_EQ(continued.exitCode, 0) << what << "\n" << continued.out << continued.err;
      expectTheFilesOf(limited, writtenFiles(whole), what + ", continued");
      const unsigned last = whole.outputs("channel", "Depth") - 1;
      EXPECT_EQ(limited.cells("channel", "Depth", last), whole.cells("channel", "Depth", last)) << what;
    }
    fs::remove_all(whole.folder());
    fs::remove_all(limited.folder());
  }
}

// The same on the desktop program (KRv4_desktop -b), whose plane regions keep a CGNS restart file
// too: exit 1 naming the file and the limit, no temporary left (the CGNS file's twin among
// them), and the continue in its folder from its latest restart ends with the uninterrupted
// run's files.
TEST(PlaneKilledWritersProgram, UnderAFileSizeLimitTheDesktopProgramEndsNamingTheFileAndTheContinueEndsAsTheUninterruptedRun) {
  if (!fs::exists(std::string(KORV_BIN_DIR) + "/KRv4_desktop")) GTEST_SKIP() << "the desktop program is not built";
  const ProgramRun whole("whole"), limited("limited");
  for (const ProgramRun* run : {&whole, &limited}) {
    planetest::writeChannelSeries(*run);
    run->write("channel.2dm", channel().mesh());
  }
  ASSERT_EQ(planetest::runDesktop(whole, planetest::commandFile({region()}, 1)).exitCode, 0);
  const korv::testing::ProcessResult result =
      planetest::runDesktop(limited, planetest::commandFile({region()}, 1), {"/usr/bin/prlimit", "--fsize=300000"});
  const std::string said = Korvella::test::unwrapped(result.out + result.err);
  EXPECT_EQ(result.exitCode, 1) << said;
  const std::size_t named = said.find("channel_restart.");
  ASSERT_NE(named, std::string::npos) << said;
  EXPECT_NE(said.find("larger than the system allows", named), std::string::npos) << said;
  for (const auto& entry : fs::directory_iterator(limited.folder()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path().filename() << " left";
  ASSERT_GE(planetest::CgnsFile(limited.folder() + "/channel_restart.cgns").solutions().size(), 2u)
      << "a restart after the start to continue from";
  const korv::testing::ProcessResult continued =
      planetest::runDesktop(limited, planetest::commandFile({region(-1.0, {}, "channel_restart.cgns")}, 1));
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  expectTheFilesOf(limited, writtenFiles(whole), "continued");
}

}  // namespace
