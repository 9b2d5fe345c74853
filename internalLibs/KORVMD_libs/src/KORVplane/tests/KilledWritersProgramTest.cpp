// The plane's shapefile and binary Tecplot outputs of a run killed while they write: a channel
// of 800 triangles (451 nodes), 120 s with its depth and velocity at the nodes as shapefiles
// (four tables, wse with them, gaining a column every 10 s) and at the cells as one binary Tecplot file (a zone
// every 10 s), and a restart every 20 s.
//   - a plain run killed once its Tecplot file holds two zones: the file holds those two zones
//     (made whole with tecio::completeFile, as `KRv4_results --complete` does, when the kill cut a
//     zone short); the continue from its latest restart ends with the uninterrupted run's file,
//     no journal left;
//   - a plain run killed while its tables have columns in their journals: every table reads
//     whole, with the columns of the uninterrupted run up to its last, and made whole with its
//     journal (Korvella::tables::completeTable) up to the one being added; the continue keeps
//     every column;
//   - a continue in place of the uninterrupted run from 60 s, killed at every rename of its tables
//     and its Tecplot file (each version written whole, each journal begun) and at writes spread
//     over their versions and journals, then continued once more: every file ends as the
//     uninterrupted run's, and no temporary or journal is left;
//   - under a file-size limit (prlimit) on the simulation front and on the desktop program: exit
//     1 naming the file and the limit, no temporary left, and the continue from the latest
//     restart ends with the uninterrupted run's files.
#include "BedloadProgramSupport.h"
#include "CgnsTestSupport.h"
#include "PlaneProgramSupport.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include "KORVcore/ShapefileTables.h"
#include "TecioCalls.h"
#include "TecplotFileReader.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << what << ": " << entry.path().filename() << " left";
    EXPECT_NE(entry.path().extension(), ".journal") << what << ": " << entry.path().filename() << " left";
  }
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
  const korv::testing::ProcessResult result =
      simulate(killed, [&](int child) { ASSERT_TRUE(korv::testing::killWhenSeen(child, twoZones)); });
  ASSERT_EQ(result.exitCode, 128 + SIGKILL) << result.out << result.err;
  // What a reader takes of it, and what it holds made whole (a zone the kill cut short cut off).
  const std::size_t declared = tecio::readTecplotLayout(path).zones.size();
  const ProgramRun copy("copy");
  for (const std::string& name : {tecplotFile, tecplotFile + ".journal"})
    if (killed.exists(name)) fs::copy_file(path.substr(0, path.size() - tecplotFile.size()) + name, copy.folder() + "/" + name);
  ASSERT_EQ(tecio::completeFile((copy.folder() + "/" + tecplotFile).c_str()), 0);
  const tecio::ReadFile held = tecio::readTecplotFile(copy.folder() + "/" + tecplotFile);
  ASSERT_GE(held.zones.size(), 2u);
  ASSERT_GE(held.zones.size(), declared);
  ASSERT_LT(held.zones.size(), zones.zones.size());
  for (std::size_t z = 0; z < held.zones.size(); ++z) {
    EXPECT_EQ(held.zones[z].solutionTime, 10.0 * z);
    EXPECT_EQ(held.zones[z].values, zones.zones[z].values) << "zone " << z;
  }

  prepare(killed, region(-1.0));
  const korv::testing::ProcessResult continued = simulate(killed);
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  EXPECT_TRUE(korv::testing::readTextFile(path) == korv::testing::readTextFile(whole.folder() + "/" + tecplotFile));
  EXPECT_FALSE(killed.exists(tecplotFile + ".journal"));
}

TEST(PlaneKilledWritersProgram, ATableKilledWithColumnsInItsJournalReadsWholeAndTheContinueKeepsEveryColumn) {
  const ProgramRun whole("whole");
  prepare(whole, region());
  ASSERT_EQ(simulate(whole).exitCode, 0);
  std::vector<Table> wholeTables;
  for (const std::string& stem : tables) wholeTables.push_back(readTable(whole.folder() + "/" + stem + ".dbf"));
  ASSERT_EQ(wholeTables.front().columns.size(), 14u) << "ext_id and 13 times";

  const ProgramRun killed("killed");
  prepare(killed, region());
  // Held once the first table's journal holds a column beside the table of its two times.
  const auto journalled = [&] {
    const std::string table = killed.folder() + "/" + tables.front() + ".dbf";
    const std::optional<Korvella::tables::JournalContent> journal = Korvella::tables::readJournal(table + ".journal");
    const std::optional<Korvella::tables::TableFields> fields = Korvella::tables::readFields(table);
    return journal && fields && !journal->columns.empty() && journal->baseFields == fields->fields &&
           fields->fields.size() >= 3;
  };
  const korv::testing::ProcessResult result = simulate(killed, [&](int child) {
    ASSERT_TRUE(korv::testing::killWhenSeen(child, journalled));
  });
  ASSERT_EQ(result.exitCode, 128 + SIGKILL) << result.out << result.err;
  // Each table as it stands, then made whole: the uninterrupted run's columns up to its last.
  std::size_t columns = 0, first = 0;
  for (const bool complete : {false, true})
    for (std::size_t t = 0; t < tables.size(); ++t) {
      const std::string path = killed.folder() + "/" + tables[t] + ".dbf";
      if (complete) {
        ASSERT_TRUE(Korvella::tables::completeTable(path)) << tables[t];
      }
      const Table table = readTable(path);
      ASSERT_GE(table.columns.size(), 1u) << tables[t];
      ASSERT_EQ(table.rows.size(), wholeTables[t].rows.size()) << tables[t];
      for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (std::size_t c = 0; c < table.columns.size(); ++c)
          ASSERT_EQ(table.rows[r][c], wholeTables[t].rows[r][c]) << tables[t] << " row " << r << " column " << c;
      if (!complete) continue;
      if (t > 0) {
        EXPECT_LE(table.columns.size(), columns) << "the tables take the column one after the other";
        EXPECT_GE(table.columns.size() + 1, columns) << tables[t];
      }
      columns = table.columns.size();
      if (t == 0) first = columns;
      EXPECT_FALSE(killed.exists(tables[t] + ".dbf.journal"));
    }
  EXPECT_GE(first, 4u) << "a column of the journal";

  prepare(killed, region(-1.0));
  const korv::testing::ProcessResult continued = simulate(killed);
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  expectTheFilesOf(killed, writtenFiles(whole), "continued");
}

// The continue in place of the uninterrupted run's folder from 60 s, killed while its writers
// write, then continued once more from 60 s. Each output time is written by a thread of its own,
// and strace counts every thread's calls apart, so a call numbered beyond what the continue's own
// thread makes of it before its first output time is one of that output time's writers: the renames
// of its tables (each written anew without the later columns) and the writes of the tables and
// of the Tecplot file (pwritev, theirs alone: a table's blocks of records, the Tecplot file's new
// version with the zones before; the first of the two writers to make that many). The later output times
// go into journals: the run is held and killed as it stands once the Tecplot file's journal holds
// a zone, once a table's journal holds two columns, and while a table is written anew with the
// columns of its journal.
TEST(PlaneKilledWritersProgram, AContinueInPlaceKilledWhileItsWritersWriteEndsAsTheUninterruptedRun) {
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

  // The calls of every thread of the continue, uninterrupted, and its writers.
  const ProgramRun traced = inPlace("traced");
  const std::vector<korv::testing::TracedCall> calls =
      korv::testing::traceCalls("pwritev,rename", program, simulation, traced.folder());
  ASSERT_FALSE(calls.empty());
  expectTheFilesOf(traced, files, "uninterrupted");
  std::map<std::string, std::map<int, int>> counted;  // call -> thread -> calls
  std::map<std::string, int> writerOf;                // ".dbf" or ".plt" -> the thread that renames its files
  std::map<std::string, int> ownBefore;               // call -> the continue's own before its first writer's
  const int own = calls.front().thread;
  for (const korv::testing::TracedCall& call : calls) {
    ++counted[call.name][call.thread];
    if (call.name == "rename")
      for (const char* kind : {".dbf", ".plt"})
        if (fs::path(call.target).filename().string().find(kind) != std::string::npos) writerOf.emplace(kind, call.thread);
    if (call.thread == own && writerOf.size() < 2) ownBefore[call.name] = counted[call.name][own];
  }
  ASSERT_EQ(writerOf.size(), 2u);

  struct Kill {
    std::string call;
    int number;
  };
  std::vector<Kill> kills;
  for (const auto& [call, writer, spread] :
       {std::tuple<std::string, std::string, int>{"rename", ".dbf", 0}, {"pwritev", ".dbf", 6}, {"pwritev", ".plt", 8}}) {
    const int from = ownBefore[call] + 1, to = counted[call][writerOf.at(writer)];
    ASSERT_LE(from, to) << call << ": the writer makes more of them than the continue's own thread";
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

  const std::string table = tables.front() + ".dbf";
  const struct {
    const char* what;
    std::function<bool(const ProgramRun&)> seen;
  } moments[] = {
      {"with a zone in the Tecplot file's journal", [](const ProgramRun& run) { return run.exists(tecplotFile + ".journal"); }},
      {"with two columns in a table's journal",
       [&](const ProgramRun& run) {
         const std::optional<Korvella::tables::JournalContent> journal =
             Korvella::tables::readJournal(run.folder() + "/" + table + ".journal");
         return journal && journal->columns.size() >= 2;
       }},
      {"while a table is written anew with its journal's columns",
       [&](const ProgramRun& run) {
         for (const auto& entry : fs::directory_iterator(run.folder()))
           if (entry.path().extension() == ".tmp" && entry.path().filename().string().find(".dbf.") != std::string::npos &&
               run.exists(tables.front() + ".dbf.journal"))
             return true;
         return false;
       }},
  };
  for (const auto& moment : moments) {
    const std::string what = std::string("killed ") + moment.what;
    const ProgramRun run = inPlace("kill");
    const korv::testing::ProcessResult killed = simulate(run, [&](int child) {
      ASSERT_TRUE(korv::testing::killWhenSeen(child, [&] { return moment.seen(run); })) << what;
    });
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
               {{60.0, false, 2.5}, 185000, ".dbf"}};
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
