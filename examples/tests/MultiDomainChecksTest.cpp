// What a new user of the multi-domain model trips over, through the real programs (converter,
// setup and simulation fronts) on the coupled examples: a river beside a polder (a lateral
// coupling), a river into a floodplain (a sequential coupling), a river fed over TCP (an
// external region) and a pollutant spill (mixtures by name).
//
// - Models that run but are most likely wrong are warned about, or refused, naming the file,
//   the block and the value: distances in metres, a lateral coupling on the wrong dyke (and how
//   many connections carried water), a rating curve with its columns swapped or its rows out
//   of order, a hydrograph in hours.
// - Faults that only the regions, their geometry or their mesh together show are refused by
//   the setup: exit code 1, no runfile, a message naming the tag, the value given and the
//   names there are.
// - One row per mistake a new user made in the river beside a polder, the river into a
//   floodplain, the pond over soil and the plane of bed load: refused or warned by the converter
//   and the setup before the run, naming file, block and value (and, where the mistake was a
//   sound model the run refused, run to its end); the examples themselves stay silent.
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::readTextFile;
using Korvella::test::unwrapped;

// Prefix that run() puts before a program name that does not begin with '/'. The rows can
// therefore write KRv4_converter or KRv4_setup bare, while the interpreters are given as /bin/bash
// and /usr/bin/python3 and taken as they stand.
const std::string bin = KORV_BIN_DIR;
const std::string examples = std::string(KORV_SOURCE_DIR) + "/examples";
const std::string docsExamples = std::string(KORV_SOURCE_DIR) + "/docs/examples";

// The examples the rows change, their inputs written by their run.sh up to the converter, and
// the models of docs/inputs.md.
const char* const exampleModels[] = {"river_beside_polder", "river_into_floodplain", "river_fed_over_tcp",
                                     "chain_pollutant_spill", "pond_over_soil",      "plane_morphodynamics",
                                     "chain_flood_wave",      "chain_degradation",    "plane_weir"};
// Each name is stored in bases_ with "docs_" before it, so that "river" becomes the base
// "docs_river". Rows have to use the prefixed name; sourceOf takes the prefix off again to find
// the source folder.
const char* const docsModels[] = {"river", "pond"};

// Starts one program with the folder as its working folder, so that relative names in the
// arguments and in the command files (./river.krg, setup.h5) resolve to the row's own copies. It
// does not judge the exit code: callers compare it themselves, since in many rows a 1 is the
// expected result. The program name must not be empty, as its first character is looked at.
ProcessResult run(const std::string& folder, const std::string& program,
                  const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  // One thread per program, because CTest may run several cases at once. OMP_WAIT_POLICY is
  // OpenMP's own variable: passive lets waiting threads yield the processor instead of spinning on
  // it, which would slow the neighbouring cases.
  options.extraEnvironment = {"KORV_THREADS=1", "OMP_WAIT_POLICY=passive"};
  // The caller's variables are added behind these two and do not replace the list; SetUpTestSuite
  // uses this to pass KORV_EXAMPLE_CONVERT_ONLY=1 to run.sh.
  options.extraEnvironment.insert(options.extraEnvironment.end(), environment.begin(), environment.end());
  const std::string path = program.front() == '/' ? program : bin + "/" + program;
  return korv::testing::runProcess(path, arguments, folder, options);
}

// Changes one text in a file, or each occurrence with `every`. The text has to match to the
// character, blanks and line ends included. When it is not found, the assertion records a failure
// and returns before the file is opened for writing, so the file stays as it was; the caller goes
// on, as an ASSERT leaves only the function it stands in. A row whose example has changed thus
// fails here, naming the text and the file.
void replaceIn(const std::string& path, const std::string& from, const std::string& to,
               bool every = false) {
  std::string text = readTextFile(path);
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  // The next search starts behind the inserted text. This matters where `to` contains `from`: "
  // distance_coord" becomes "   reference_height = 0.5\n   distance_coord", and a search from the
  // old position would find the same spot again and never end. Without `every`, npos ends the loop
  // after the first replacement.
  for (; at != std::string::npos; at = every ? text.find(from, at + to.size()) : std::string::npos)
    text.replace(at, from.size(), to);
  // Binary mode writes the bytes as they are held in the string, with no translation of line ends.
  // The file was read completely beforehand, so truncating it here loses nothing.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The examples' inputs, written once by their run.sh up to the converter in a folder of this
// process (CTest runs the cases of the suite in parallel, each its own process); a row copies the
// inputs of one (command files, geometry, meshes, series, connections, configurations) into a
// folder of its own.
class MultiDomainChecks : public ::testing::Test {
protected:
  // The process number keeps apart the bases of cases that CTest runs at the same time. Setup and
  // teardown both call this function and get the same path, because they run in the same process.
  static std::string basesRoot() {
    return std::string(KORV_TEST_TMP) + "/MultiDomainChecksBases_" + std::to_string(getpid());
  }
  // GoogleTest calls this once per process, before the first case of the suite. An assertion that
  // fails here leaves the function with the map only partly filled; SetUp recognises that by the
  // number of entries.
  static void SetUpTestSuite() {
    bases_ = new std::map<std::string, std::string>;
    const std::string root = basesRoot();
    // Process numbers are used again by the system, so a folder of an earlier, aborted process may
    // bear this name. Its files would otherwise mix with the new ones, and the plain copy_file of
    // the docs models would throw on a file that is already there.
    fs::remove_all(root);
    for (const char* example : exampleModels) {
      const std::string folder = root + "/" + example;
      fs::create_directories(folder);
      // run.sh gets the folder of the programs and the folder to write into. The variable ends it
      // after the conversion, so that the base holds the inputs and the converter's JSON file,
      // which the cases that call KRv4_setup directly start from.
      const ProcessResult ran = run(folder, "/bin/bash", {examples + "/" + example + "/run.sh", bin, folder},
                                    {"KORV_EXAMPLE_CONVERT_ONLY=1"});
      // The entry in the map follows only after a zero exit code. The number of entries is
      // therefore the number of examples that succeeded, which is what SetUp compares.
      ASSERT_EQ(ran.exitCode, 0) << example << "\n" << ran.err;
      (*bases_)[example] = folder;
    }
    // The models of docs/inputs.md stand as the page shows them.
    for (const char* model : docsModels) {
      // The prefix keeps the docs models apart from the examples, both in the folder names and as
      // keys of the map.
      const std::string folder = root + "/docs_" + model;
      fs::create_directories(folder);
      // The docs models have no run.sh to execute: their files are copied as they are. copy_file
      // takes regular files only, so a subfolder in a docs model would throw here.
      for (const auto& entry : fs::directory_iterator(docsExamples + "/" + model))
        fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
      (*bases_)[std::string("docs_") + model] = folder;
    }
  }
  // Counterpart of SetUpTestSuite. It removes only the shared bases; the rows' folders lie below
  // testFolder() and are not touched here, so their files can still be looked at after a failure.
  static void TearDownTestSuite() {
    delete bases_;
    fs::remove_all(basesRoot());
  }
  // An example that did not run fails every case instead of leaving it skipped.
  void SetUp() override {
    // Nine examples and two docs models make eleven entries. With fewer, each case fails at this
    // point with a plain message, before bases_->at() could throw on a missing name in the middle
    // of a table.
    ASSERT_EQ(bases_->size(), std::size(exampleModels) + std::size(docsModels)) << "an example did not run";
  }

  // The folder the base's inputs come from: examples/<example>, or docs/examples/<model> for
  // "docs_<model>".
  static std::string sourceOf(const std::string& base) {
    // rfind with position 0 tests only the start of the string, so this asks whether the name
    // begins with "docs_". The five characters are then cut off: "docs_river" leads to
    // docs/examples/river, "pond_over_soil" to examples/pond_over_soil.
    return base.rfind("docs_", 0) == 0 ? docsExamples + "/" + base.substr(5) : examples + "/" + base;
  }

  // The inputs of the example in <test folder>/<row>.
  std::string rowFolder(const std::string& example, const std::string& row) const {
    // The row's name is the folder's name, so two rows of one case must not bear the same name:
    // the second would work in the folder of the first, with its changed inputs and perhaps its
    // setup.h5.
    const std::string folder = korv::testing::testFolder() + "/" + row;
    fs::create_directories(folder);
    // at() throws for a name that is not among the bases, so a misspelt example in a row ends the
    // case instead of running on an empty folder.
    for (const auto& entry : fs::directory_iterator(bases_->at(example))) {
      const std::string extension = entry.path().extension().string();
      const std::string name = entry.path().filename().string();
      // Chooses inputs and leaves results behind. A .dat file counts only when it is
      // connections.dat, and a .txt file only when the source folder holds one of the same name.
      // No .h5 file is copied: the checks that a refused model leaves no setup.h5 would otherwise
      // find a copied one.
      const bool input = extension == ".krc" || extension == ".krg" || extension == ".2dm" ||
                         extension == ".json" || name == "connections.dat" ||
                         (extension == ".txt" && fs::exists(sourceOf(example) + "/" + name));
      // Overwriting lets a case be repeated in a test folder that still exists: the inputs are
      // reset to the base's before the row damages them again.
      if (input) fs::copy_file(entry.path(), folder + "/" + name, fs::copy_options::overwrite_existing);
    }
    // The folder is returned without a trailing slash; callers append "/" and the file name, and
    // one case appends "_written" to name a folder beside it.
    return folder;
  }

  // Maps the name of a base to its folder. It is static because the bases are prepared once for
  // the suite while GoogleTest builds a new fixture object for each case. SetUpTestSuite creates
  // the map, TearDownTestSuite deletes it, and the cases only read it.
  static std::map<std::string, std::string>* bases_;
};

// Null until SetUpTestSuite has run. GoogleTest runs that before SetUp dereferences the pointer.
std::map<std::string, std::string>* MultiDomainChecks::bases_ = nullptr;

// The converter, then the setup front; the error streams of both, unwrapped.
struct SetUpRun {
  // -1 stands for "not run". When the converter refuses a model, setup keeps its -1, so a caller
  // that wants both programs to have succeeded needs to compare only setup with 0.
  int converter = -1, setup = -1;
  std::string err;
};

// Takes a command file along the user's road: KRv4_converter writes the JSON file, KRv4_setup
// reads it and writes the runfile setup.h5. The messages of both programs are joined in one
// string, so the rows need not say which of the two speaks.
SetUpRun convertAndSetUp(const std::string& folder, const std::string& krc) {
  SetUpRun result;
  // The JSON file takes the command file's name, river_beside_polder.krc giving
  // river_beside_polder.json. It thereby replaces the JSON file copied from the base, which still
  // describes the undamaged model.
  const std::string json = fs::path(krc).stem().string() + ".json";
  const ProcessResult converted = run(folder, "KRv4_converter", {krc, "-o", json});
  result.converter = converted.exitCode;
  result.err = unwrapped(converted.err);
  // Without this return the setup would read the JSON file copied from the base, pass, and write a
  // setup.h5 for a model that the converter has just refused.
  if (converted.exitCode != 0) return result;
  // No -o is given, so the runfile gets the name setup.h5, which the simulation calls and the
  // checks for a runfile expect.
  const ProcessResult stored = run(folder, "KRv4_setup", {json});
  result.setup = stored.exitCode;
  // Appended, not assigned: a message that both programs print stands twice in the string. The
  // case on the wrong dyke uses that to prove that a message comes only once.
  result.err += unwrapped(stored.err);
  return result;
}

// The converter and the setup on the row's folder: refused by the converter (exit 1) or through
// both, the runfile there only then, every text in their error streams.
SetUpRun expectRefusedOrPassed(const std::string& row, const std::string& folder, const std::string& krc,
                               bool refused, const std::vector<std::string>& texts) {
  // The checks below are EXPECTs and not ASSERTs, so that a row that fails does not keep the
  // remaining rows of the table from running. Each message carries the row's name, without which a
  // failure in a loop could not be told apart.
  const SetUpRun result = convertAndSetUp(folder, krc);
  // A refusal has to be exit code 1 exactly. A program that crashes ends with another code and
  // does not count as having refused the model.
  EXPECT_EQ(result.converter, refused ? 1 : 0) << row << "\n" << result.err;
  // For a refused model the setup was not started and its code is still -1, so there is nothing to
  // compare.
  if (!refused) {
    EXPECT_EQ(result.setup, 0) << row << "\n" << result.err;
  }
  // Checks both directions at once: a refused model must not leave a runfile, and a model that is
  // only warned about must have got one.
  EXPECT_EQ(fs::exists(folder + "/setup.h5"), !refused) << row;
  // The texts are looked for in the unwrapped messages, so they can be written as running
  // sentences, wherever the program breaks its lines. Their order does not matter, nor which of
  // the two programs prints them.
  for (const std::string& text : texts)
    EXPECT_NE(result.err.find(text), std::string::npos) << row << ": " << text << "\n" << result.err;
  // Handed back for further checks by the caller: the long table searches the same messages for
  // texts that must be absent.
  return result;
}

// Each row copies an example, spoils one input and names the sentences a user has to read. Three
// kinds of input are covered: the distances of the cross sections, the rating curve of the outlet
// and the hydrograph of the inflow. Only two rows are refused, a discharge that falls while the
// level rises and levels wholly below the bed; the others are warned about and still give a
// runfile.
TEST_F(MultiDomainChecks, ImplausibleModelsAreWarnedOrRefusedNamingTheValue) {
  // Local to this case. The other tables have rows of their own with the same type name but other
  // fields, so a row cannot be moved from one table to another unchanged.
  struct Row {
    const char* name;
    const char* example;
    const char* krc;
    // Receives the path of the row's folder after the inputs have been copied there and before the
    // converter reads them.
    std::function<void(const std::string&)> damage;  // the inputs in the row's folder
    bool refused;                                    // else warned, the runfile written
    std::vector<std::string> texts;                  // in the error streams, unwrapped
  };
  // The outlet's lines in the command file as they stand there, indentation included. They serve
  // only as the text to be found; a changed layout of the example shows as a failure of replaceIn.
  const std::string rating = "            type = hqrelation\n            string = downstream\n            slope = 1.0\n";
  // Builds the damage for one rating curve: the returned function lets the outlet read rating.txt
  // in place of a slope, and writes that file. Both strings are captured by copy, as the function
  // is called later from the table, when the arguments of this call are gone.
  const auto ratingCurve = [rating](const std::string& rows) {
    return [rating, rows](const std::string& folder) {
      replaceIn(folder + "/river_beside_polder.krc", rating,
                "            type = hqrelation\n            string = downstream\n            file = rating.txt\n");
      // Written after the command file has been changed; the order of the two does not matter, as
      // no program reads either until the whole damage is done.
      std::ofstream(folder + "/rating.txt") << rows;
    };
  };
  const Row rows[] = {
      {"distance_in_metres", "river_beside_polder", "river_beside_polder.krc",
       [](const std::string& folder) {
         // Cross section k stands at 0.05 k km, so 1 to 20 reach the 20 sections after the first.
         // The first stands at 0, which is the same number in metres and in kilometres, and needs
         // no change.
         for (int k = 1; k < 21; ++k) {
           // 32 characters suffice: the longest text, "distance_coord = 1000.000", has 25 and its
           // closing zero.
           char from[32], to[32];
           // Three decimals reproduce the way the geometry file writes its distances. For k = 1
           // the text is "distance_coord = 0.050", for k = 20 "distance_coord = 1.000".
           std::snprintf(from, sizeof from, "distance_coord = %.3f", 0.05 * k);
           // The same distance as a number of metres: 0.05 km becomes 50.000. The program reads it
           // as 50 km, from which follow the "50 km apart" of the expected warning and its 20
           // pairs out of 20.
           std::snprintf(to, sizeof to, "distance_coord = %.3f", 50.0 * k);
           // A value once replaced is not met again by a later k: the new texts begin with 50,
           // 100, 150 and so on, and none of them contains the "0.100" or "1.000" still to be
           // looked for directly behind the equals sign.
           replaceIn(folder + "/river.krg", from, to);
         }
       },
       false,
       {"The cross sections 'CS00' (distance_coord = 0) and 'CS01' (distance_coord = 50) of the geometry file "
        "'./river.krg' lie 50 km apart, more than a hundred times their width of 36 m; 20 of the 20 neighbouring "
        "pairs of the cross_section_order do so. distance_coord is read in km: were the distances written in metres?",
        "Block-Warning in Block GEOMETRY (on line 14 in file 'river_beside_polder.krc')"}},
      {"rating_curve_columns_swapped", "river_beside_polder", "river_beside_polder.krc",
       ratingCurve("0 98.9\n50 100.0\n150 101.0\n400 102.0\n"), false,
       {"The rating curve 'rating.txt' of the boundary 'outlet' (hqrelation, downstream) at its cross section "
        "'CS20': its lowest level, 0 m, lies below the lowest bed along the boundary, 99 m: its rows below the bed "
        "never apply.",
        "are its columns swapped, or its levels depths?"}},
      {"rating_curve_discharge_falls", "river_beside_polder", "river_beside_polder.krc",
       ratingCurve("99 0\n100 50\n101 40\n102 400\n"), true,
       {"The rating curve 'rating.txt' of the boundary 'outlet' (hqrelation, downstream) at its cross section "
        "'CS20': its discharge falls while the level rises: row 2 gives 50 m3/s at 100 m, row 3 40 m3/s at 101 m."}},
      // A third column, falling, that the boundary leaves unread: warned, not taken for the discharge.
      {"rating_curve_with_a_third_column", "river_beside_polder", "river_beside_polder.krc",
       ratingCurve("99 0 9\n100 50 5\n101 150 3\n102 400 1\n"), false,
       {"The rating curve 'rating.txt' of the boundary 'outlet' (hqrelation, downstream) at its cross section "
        "'CS20': it holds 3 columns, but the boundary reads only the first two, the water-surface elevation and the "
        "discharge, and leaves the others unread. Is its second column the discharge?"}},
      {"rating_curve_of_depths", "river_beside_polder", "river_beside_polder.krc",
       ratingCurve("0 0\n1 20\n2 60\n3 120\n"), true,
       {"The rating curve 'rating.txt' of the boundary 'outlet' (hqrelation, downstream) at its cross section "
        "'CS20': its highest level, 3 m, lies below the lowest bed along the boundary, 99 m"}},
      {"hydrograph_in_hours", "river_beside_polder", "river_beside_polder.krc",
       [](const std::string& folder) {
         // The flood's times 0, 1800, 5400, 12600 and 14400 s, given in hours. The last row, 4,
         // would be the run's 14400 s if it were hours; read as seconds the series ends after 4 s.
         std::ofstream(folder + "/inflow.txt") << "0 20\n0.5 20\n1.5 130\n3.5 20\n4 20\n";
       },
       false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) ends at t = 4 s, but the "
        "region runs to total_run_time = 14400 s", "are they written in hours?"}},
  };
  // One folder per row, so that a row never sees the damage or the runfile of another. The
  // sequence is fixed: copy the inputs, damage them, then convert and set up.
  for (const Row& row : rows) {
    const std::string folder = rowFolder(row.example, row.name);
    row.damage(folder);
    expectRefusedOrPassed(row.name, folder, row.krc, row.refused, row.texts);
  }
}

// A lateral coupling whose connections name the other dyke: the converter and the setup warn
// before the run (the distance from the dyke point to the mesh side against the section's
// width), and the simulation says at its end that no connection carried water.
TEST_F(MultiDomainChecks, ALateralCouplingOnTheWrongDykeIsWarnedAndCountedAtTheEnd) {
  // Two models run to their end here, the one with its sides exchanged and the sound one. The
  // second shows that the warning and the count of 0 belong to the mistake and not to the example.
  const std::string folder = rowFolder("river_beside_polder", "wrong_dyke");
  // Changed as a whole text and not by replaceIn, because the same short pattern has to be
  // replaced in each line and the replacement needs no fixed line content.
  std::string connections = readTextFile(folder + "/connections.dat");
  // The side is the word after the cross section: "CS00 0 1 7" becomes "CS00 1 1 7", the left dyke
  // becoming the right one. The blanks on both sides keep the zeros inside CS00 or of a longer
  // number out of the match. Three characters are replaced by three, so stepping on by 3 continues
  // right behind them.
  for (std::size_t at = 0; (at = connections.find(" 0 ", at)) != std::string::npos; at += 3)
    connections.replace(at, 3, " 1 ");
  std::ofstream(folder + "/connections.dat", std::ios::trunc) << connections;
  // A warning does not stop the setup: the runfile is written and the simulation below can show
  // what the mistake leads to.
  const SetUpRun setUp = convertAndSetUp(folder, "river_beside_polder.krc");
  // Fatal, since without setup.h5 the simulation would only fail for want of its input and hide
  // the real cause. The setup's code is enough, because it stays at -1 when the converter fails.
  ASSERT_EQ(setUp.setup, 0) << setUp.err;
  for (const char* text :
       {"Block-Warning in Block COUPLING_LATERAL",
        "50 of the 50 connections join a mesh side that lies more than half the width of their cross section away "
        "from the dyke point; the farthest, cross section CS00 (right dyke, side 1) with the nodes 1 and 7, lies 36 m "
        "from it, its section 36 m wide.",
        "check the sides (0 left, 1 right, seen downstream) of 'connections.dat'"})
    EXPECT_NE(setUp.err.find(text), std::string::npos) << text << "\n" << setUp.err;
  // simulation.json comes with the copied inputs, setup.h5 from the setup just run. This pair of
  // arguments is the same for each simulation in these cases.
  const ProcessResult ran = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  // The wrong side is no error of the run: it ends normally, and the count below is the sign left
  // for the user.
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  // A count of 0 is expected in the error stream. The sound model's count further down is looked
  // for in the ordinary output instead, so the stream is part of what is checked.
  EXPECT_NE(unwrapped(ran.err).find(
                "COUPLING_LATERAL block nr. 1 (river - polder): 0 of its 50 connections exchanged water during the run."),
            std::string::npos)
      << ran.err;
  // The sound model: no warning, and the connections along the low stretch carried water. Its
  // polder, closed all round, is told of its walls once on the road: by the setup, not by the
  // converter before it nor by the simulation after it.
  const std::string sound = rowFolder("river_beside_polder", "sound");
  // A folder of its own with the untouched connections.dat; the first folder still holds the
  // changed file and its results.
  const SetUpRun soundSetUp = convertAndSetUp(sound, "river_beside_polder.krc");
  ASSERT_EQ(soundSetUp.setup, 0);
  EXPECT_EQ(soundSetUp.err.find("half the width"), std::string::npos) << soundSetUp.err;
  // The message about the closed polder. It is expected of the setup here and must not be repeated
  // by the simulation.
  const std::string walls = "No BOUNDARY block has been defined for HYDRAULICS.";
  // Has to come before the comparison of find and rfind: when the text is absent both give npos,
  // and the comparison alone would pass.
  EXPECT_NE(soundSetUp.err.find(walls), std::string::npos) << soundSetUp.err;
  // First and last position are equal only when the text occurs once. As the string holds the
  // messages of the converter and the setup together, this also excludes that each of them prints
  // it.
  EXPECT_EQ(soundSetUp.err.find(walls), soundSetUp.err.rfind(walls)) << soundSetUp.err;
  const ProcessResult good = run(sound, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.err.find("half the width"), std::string::npos) << good.err;
  // Both streams are joined before the search, so the message about the walls may not appear in
  // either of them during the simulation.
  EXPECT_EQ(unwrapped(good.out + good.err).find(walls), std::string::npos) << good.err;
  // Only 4 of the 50 connections carry water, those at the low stretch of the dyke. The figure is
  // exact: a change in the exchange over the dyke that wets one connection more or less fails
  // here. The failure message shows no more than the last 3000 characters of the output, where the
  // count stands.
  EXPECT_NE(unwrapped(good.out).find("(river - polder): 4 of its 50 connections exchanged water during the run."),
            std::string::npos)
      << good.out.substr(good.out.size() > 3000 ? good.out.size() - 3000 : 0);
}

// Declared ahead because the table of the next case calls it inside a row; its definition follows
// after that case.
void editLines(const std::string& path, const std::function<std::string(const std::string&)>& edit);

// An ND line with x and y times scale and z raised by dz, other lines unchanged.
std::string movedNode(const std::string& line, double scale, double dz) {
  // Only lines that begin with "ND " are nodes. Elements, nodestrings and other cards come back
  // unchanged, so the function can be applied to each line of a mesh file.
  if (line.rfind("ND ", 0) != 0) return line;
  std::istringstream words(line.substr(3));
  // The node's number stays text: it is passed through and not computed with.
  std::string number;
  double x = 0.0, y = 0.0, z = 0.0;
  // Reads the three coordinates and no further; anything behind z on the line is not written back.
  words >> number >> x >> y >> z;
  std::ostringstream out;
  // Twelve digits, because a stream's usual six would round the scaled coordinates. With scale
  // 1.01 and dz 0.5 the line "ND 17 100 20 98.5" becomes "ND 17 101 20.2 99".
  out << std::setprecision(12) << "ND " << number << " " << x * scale << " " << y * scale << " " << z + dz;
  return out.str();
}

// Faults that need the regions together, their geometry or their mesh, in the JSON command file
// that KRv4_setup reads (the converter would refuse them as well): exit 1, no runfile.
TEST_F(MultiDomainChecks, TheSetupRefusesWhatOnlyTheRegionsTogetherShow) {
  // Rows without a `refused` field: each model in this table has to be refused. `json` names the
  // command file given to the setup, in place of the .krc file of the other tables.
  struct Row {
    const char* name;
    const char* example;
    const char* json;
    std::function<void(const std::string&)> damage;
    std::vector<std::string> texts;
  };
  // Replaces a text in the file named by `file`, which one row uses for river.krg too. The strings
  // are taken by value and copied into the returned function, as that is called only when the
  // table is worked through.
  const auto inJson = [](const char* file, std::string from, std::string to) {
    return [=](const std::string& folder) { replaceIn(folder + "/" + file, from, to); };
  };
  // The river into the floodplain continued from the restarts of a short run (60 s) of another
  // geometry of the same size (`other` changes its inputs), written by the programs in a folder
  // beside the row's: the INITIAL block `from` of the JSON command file continues from the file
  // `restart` of that folder.
  const auto continuedFromAnother = [](std::function<void(const std::string&)> other, std::string from,
                                       std::string restart, std::string time) {
    // This damage is costly: it converts, sets up and runs a whole model before the row's own
    // setup starts. The row's geometry stays untouched; only the folder beside it gets the other
    // one, and the restart written there is what does not fit.
    return [=](const std::string& folder) {
      // The path appears in the expected messages, which are put together from testFolder(), the
      // row's name and "_written". Whoever renames a row has to change the path in its text as
      // well.
      const std::string written = folder + "_written";
      fs::create_directories(written);
      // Copied before the row's JSON file is changed, so the earlier run starts from the example's
      // own initial state.
      for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), written + "/" + entry.path().filename().string());
      // Has to come before the conversion below: the restart must be computed on the changed mesh
      // or cross sections, otherwise it would fit and nothing would be refused.
      other(written);
      // Replaced at each place where it stands, so that no region of the command file keeps the
      // long run time. 60 s are enough to get the restarts, whose names and times the rows rely
      // on: river_restart_60.dat and restart_solution_time 60.0.
      replaceIn(written + "/river_into_floodplain.krc", "total_run_time = 14400", "total_run_time = 60", true);
      // An assertion that fails here leaves only this function. The case has then failed already,
      // and the setup of the row still runs, on an INITIAL block that was not changed.
      ASSERT_EQ(convertAndSetUp(written, "river_into_floodplain.krc").setup, 0);
      const ProcessResult ran = run(written, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
      ASSERT_EQ(ran.exitCode, 0) << ran.err;
      // Puts a block of type "continue" in place of the example's INITIAL block. `time` is either
      // empty or a complete JSON member with its comma and blank, such as the plane's
      // restart_solution_time, so that the result is valid JSON in both cases.
      replaceIn(folder + "/river_into_floodplain.json", from,
                "\"INITIAL\": {\"file\": \"" + written + "/" + restart + "\", " + time + "\"type\": \"continue\"},");
    };
  };
  // The river's INITIAL block in the layout in which the converter writes JSON, with sorted names
  // and its indentation. replaceIn needs this text to the character, so another layout of the
  // converter's output fails here first.
  const std::string chainInitial = "\"INITIAL\": {\n              \"WSE_out\": 99.65,\n              \"q_out\": 20.0,\n"
                                   "              \"type\": \"backwater\"\n            },";
  // The floodplain's INITIAL block in the same layout: two material indices, the first starting
  // with 0.7 m of water, the second dry. The comma at the end belongs to the text, as the
  // replacement brings its own.
  const std::string planeInitial =
      "\"INITIAL\": {\n              \"h\": [\n                0.7,\n                0.0\n              ],\n"
      "              \"index\": [\n                1,\n                2\n              ],\n"
      "              \"type\": \"index_table\",\n              \"u\": [\n                0.0,\n                0.0\n"
      "              ],\n              \"v\": [\n                0.0,\n                0.0\n              ]\n            },";
  // The folder under which the rows' folders lie, taken beforehand because two expected messages
  // contain the full path of a restart file.
  const std::string restarts = korv::testing::testFolder();
  // Most rows misspell one name and expect the message to list the names that exist, so that a
  // user can see the right one. The others point at something the geometry or the mesh lacks, or
  // at a restart of another model.
  const Row rows[] = {
      {"unknown_cross_section", "river_beside_polder", "river_beside_polder.json",
       inJson("river_beside_polder.json", "\"CS20\"", "\"CS2O\""),
       {"cross_section_order: Cross section 'CS2O' could not be found in the geometry file './river.krg'! Valid "
        "cross sections are: 'CS00', 'CS01'"}},
      {"lateral_plane_misspelt", "river_beside_polder", "river_beside_polder.json",
       inJson("river_beside_polder.json", "\"korvplane\": \"polder\"", "\"korvplane\": \"poldr\""),
       {"The korvplane 'poldr' names no KORVPLANE_2D region of the DOMAIN (compared without regard to case); its "
        "KORVPLANE_2D regions are: 'polder' (KORVPLANE_2D)."}},
      {"lateral_section_not_placed", "river_beside_polder", "river_beside_polder.json",
       inJson("river.krg", "   left_point_global_coords = ( 500,0,101.80 )\n", ""),
       {"The cross section 'CS10' of the geometry file './river.krg' is not globally referenced. No lateral "
        "coupling is possible! A lateral coupling places every connected cross section and its neighbours in the "
        "plan, also when its connections come from a connections file. Give its CROSS_SECTION block the tags "
        "left_point_global_coords = (x,y,z)", "and orientation_angle"}},
      {"coupling_partner_misspelt", "river_into_floodplain", "river_into_floodplain.json",
       inJson("river_into_floodplain.json", "\"downstream_subdomain\": \"floodplain\"",
              "\"downstream_subdomain\": \"flodplain\""),
       {"The downstream_subdomain 'flodplain' names no region of the DOMAIN; its regions are: 'river' "
        "(KORVCHAIN_1D), 'floodplain' (KORVPLANE_2D)."}},
      {"coupling_interface_misspelt", "river_into_floodplain", "river_into_floodplain.json",
       inJson("river_into_floodplain.json", "\"downstream_interface\": \"reach_inflow\"",
              "\"downstream_interface\": \"reach_inlet\""),
       {"The downstream_interface 'reach_inlet' of the HYDRAULICS block names no boundary or source of the region "
        "'floodplain' (downstream_subdomain); its names are: 'reach_inflow', 'outlet'."}},
      {"external_region_misspelt", "river_fed_over_tcp", "river_fed_over_tcp.json",
       inJson("river_fed_over_tcp.json", "\"external_subdomain\": \"catchment\"",
              "\"external_subdomain\": \"catchmnt\""),
       {"The external_subdomain 'catchmnt' names no KORV_EXTERN or KORVSUB region of the DOMAIN (compared without "
        "regard to case); its KORV_EXTERN or KORVSUB regions are: 'catchment' (KORV_EXTERN)."}},
      {"external_interface_misspelt", "river_fed_over_tcp", "river_fed_over_tcp.json",
       inJson("river_fed_over_tcp.json", "\"external_interface\": \"runoff\"", "\"external_interface\": \"run_off\""),
       {"The external_interface 'run_off' of the HYDRAULICS block names no boundary or source of the region "
        "'catchment' (external_subdomain); its names are: 'runoff'."}},
      {"mixture_misspelt", "chain_pollutant_spill", "pollutant_spill.json",
       inJson("pollutant_spill.json", "\"mixture\": \"pollutant\",\n", "\"mixture\": \"polutant\",\n"),
       {"The mixture 'polutant' (tag 'mixture') is not defined in the BEDMATERIAL block; its mixtures are: "
        "'pollutant'."}},
      // A restart of another mesh or chain of the same size: the reach 1 % longer and wider (its
      // nodes elsewhere; a bed half a metre higher alone would fit), the river's cross sections on
      // a reference_height of 0.5 m.
      {"plane_restart_of_another_mesh", "river_into_floodplain", "river_into_floodplain.json",
       continuedFromAnother(
           [](const std::string& written) {
             // Moves the nodes and raises the bed but keeps their number, so the size alone cannot
             // give the other mesh away. The node at (300, 0) moves to (303, 0).
             editLines(written + "/reach.2dm", [](const std::string& line) { return movedNode(line, 1.01, 0.5); });
           },
           planeInitial, "floodplain_restart.h5", "\"restart_solution_time\": 60.0, "),
       {"The region 'floodplain' would continue from the restart file '" + restarts +
        "/plane_restart_of_another_mesh_written/floodplain_restart.h5', which was written for another mesh than "
        "the mesh"}},
      {"chain_restart_of_another_chain", "river_into_floodplain", "river_into_floodplain.json",
       continuedFromAnother(
           [](const std::string& written) {
             // With `every`, each cross section gets the line, not only the first. The inserted
             // text ends with the text that was searched for, which replaceIn passes over.
             replaceIn(written + "/river.krg", "   distance_coord", "   reference_height = 0.5\n   distance_coord",
                       true);
           },
           chainInitial, "river_restart_60.dat", ""),
       {"The region 'river' would continue from the hydraulic restart '" + restarts +
        "/chain_restart_of_another_chain_written/river_restart_60.dat', which was written for another geometry than the "
        "cross sections of its GEOMETRY file './river.krg'"}},
      // Ids the run refused only when it set its outputs and sources up.
      {"monitor_on_a_cross_section_not_in_the_chain", "river_beside_polder", "river_beside_polder.json",
       inJson("river_beside_polder.json", "\"cross_sections\": [\n                  \"CS20\"",
              "\"cross_sections\": [\n                  \"CS2O\""),
       {"The monitor names the cross section 'CS2O' in its cross_sections, which is not in the cross_section_order of "
        "the GEOMETRY block (it runs from 'CS00' to 'CS20')"}},
      {"element_history_of_a_cell_the_mesh_lacks", "river_beside_polder", "river_beside_polder.json",
       inJson("river_beside_polder.json", "{\n                \"balance_values\": [",
              "{\"element_ids\": [501], \"element_values\": [{\"accumulator\": \"none\", \"value\": \"depth\"}], "
              "\"output_time_step\": 30.0, \"type\": \"element_history\"},\n              {\n"
              "                \"balance_values\": ["),
       {"The element_history names the cell 501 in its element_ids, which the mesh file './polder.2dm' lacks (its 500 "
        "cells are numbered from 1 to 500)"}},
      {"plane_source_on_a_material_the_mesh_lacks", "river_beside_polder", "river_beside_polder.json",
       [=](const std::string& folder) {
         // inJson returns a function; the (folder) at the end of the statement calls it at once.
         // The new SOURCE member is put before INITIAL and closes with a comma, so the object
         // around it remains valid.
         inJson("river_beside_polder.json", "\"INITIAL\": {\n              \"type\": \"dry\"",
                "\"SOURCE\": {\"EXTERNAL_SOURCE\": [{\"file\": \"pump.txt\", \"index\": [2], \"name\": \"pump\", "
                "\"type\": \"source_discharge\"}]},\n            \"INITIAL\": {\n              \"type\": \"dry\"")(folder);
         // The series is sound and covers the whole run of 14400 s. The only thing wrong is the
         // material index 2, so the refusal can have no other reason.
         std::ofstream(folder + "/pump.txt") << "0 1.25\n14400 1.25\n";
       },
       {"The EXTERNAL_SOURCE 'pump' (source_discharge) acts on the cells of its index = ( 2 ), but the mesh file "
        "'./polder.2dm' has no cell of the material index 2"}},
  };
  // The converter is left out on purpose: the JSON file goes straight to the setup, which shows
  // that the setup checks the model itself and does not rely on the converter having done so.
  for (const Row& row : rows) {
    const std::string folder = rowFolder(row.example, row.name);
    row.damage(folder);
    // The JSON file's name stands alone, as the program runs in the row's folder and would write
    // setup.h5 there.
    const ProcessResult stored = run(folder, "KRv4_setup", {row.json});
    EXPECT_EQ(stored.exitCode, 1) << row.name << "\n" << stored.err;
    EXPECT_FALSE(fs::exists(folder + "/setup.h5")) << row.name;
    // The name under which an unfinished runfile would lie. A refusal must leave neither the
    // finished file nor a half-written one.
    EXPECT_FALSE(fs::exists(folder + "/setup.h5.partial")) << row.name;
    const std::string err = unwrapped(stored.err);
    for (const std::string& text : row.texts)
      EXPECT_NE(err.find(text), std::string::npos) << row.name << ": " << text << "\n" << err;
  }
}

// Each line of the file through `edit`, which returns it changed.
void editLines(const std::string& path, const std::function<std::string(const std::string&)>& edit) {
  // The file is read whole before it is opened again under the same path, which empties it. Line
  // ends are taken off before `edit` sees a line and put back after it, so the last line ends with
  // one even if it had none before.
  std::istringstream in(readTextFile(path));
  std::string text;
  for (std::string line; std::getline(in, line);) text += edit(line) + "\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The words of an ND line with x and y divided by 1000, other lines unchanged.
std::string inKilometres(const std::string& line) { return movedNode(line, 1e-3, 0.0); }

// The elements of an E3T line counting their nodes from 0.
std::string countedFromZero(const std::string& line) {
  // Triangles only: a line of another card, E4Q included, comes back unchanged. That is enough for
  // the pond's row, whose message is about the first node number 0 that the reader meets.
  if (line.rfind("E3T ", 0) != 0) return line;
  std::istringstream words(line.substr(4));
  std::vector<long> numbers;
  // Collects the element's number, its three corners and what follows. At least four numbers must
  // be there, as the lines below take them without asking.
  for (long n; words >> n;) numbers.push_back(n);
  std::string out = "E3T " + std::to_string(numbers[0]);
  // Only the corners, places 1 to 3, are lowered by one; the element's own number and the values
  // after the corners stay. "E3T 7 5 8 9 1" becomes "E3T 7 4 7 8 1", and a corner at node 1
  // becomes the node 0 that does not exist.
  for (std::size_t k = 1; k <= 3; ++k) out += " " + std::to_string(numbers[k] - 1);
  for (std::size_t k = 4; k < numbers.size(); ++k) out += " " + std::to_string(numbers[k]);
  return out;
}

// The mesh cut along x = x0, as two meshes merged without merging their seam: the cells on its
// side of larger x take copies of the seam's nodes (numbered on from the highest). With two rim
// names, the nodestrings of the cut's two rims follow (the seam's nodes and their copies, by y):
// the strings of a structure across the cut.
void cutAlongX(const std::string& path, double x0, const std::vector<std::string>& rims = {}) {
  // Works in two passes. The first keeps the lines and collects the nodes, the second rewrites the
  // elements. It cannot be done in one, as an element may stand before the nodes it names and the
  // copies are numbered from the highest node of all.
  std::vector<std::string> lines;
  std::map<long, std::vector<double>> nodes;  // number -> x, y, z
  std::istringstream in(readTextFile(path));
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    std::istringstream words(line);
    std::string card;
    long number = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    // A node counts only if its three coordinates can be read. The cells rewritten below look
    // their corners up in this map, so each corner needs its ND line in the file.
    if (words >> card && card == "ND" && words >> number >> x >> y >> z) nodes[number] = {x, y, z};
  }
  std::map<long, long> copies;  // seam node -> its copy
  // The comparison is exact, so x0 has to be a coordinate that the mesh really has, such as 300.
  // The right side is evaluated before copies[number] adds its entry, as C++17 prescribes, so the
  // first copy gets the highest number plus 1. In the floodplain's reach, whose nodes end at 976,
  // node 481 gets the copy 977 and the next seam node 978.
  for (const auto& [number, node] : nodes)
    if (node[0] == x0) copies[number] = nodes.rbegin()->first + static_cast<long>(copies.size()) + 1;
  // Notes the nodes that the cells take in the end, so that a copy which no cell has taken is not
  // written as a loose node.
  std::map<long, bool> used;
  std::string text;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string card;
    words >> card;
    // Three corners for E3T, four for E4Q, 0 for anything else. Lines with 0, nodes and
    // nodestrings among them, go to the new text as they were read, so existing nodestrings keep
    // the original nodes of the seam.
    const std::size_t corners = card == "E3T" ? 3 : card == "E4Q" ? 4 : 0;
    if (corners == 0) {
      text += line + "\n";
      continue;
    }
    long number = 0;
    std::vector<long> corner(corners);
    words >> number;
    for (long& c : corner) words >> c;
    // What follows the corners, with the blank in front of it. It is put behind the new corners as
    // it is, so the material index and further values are preserved.
    std::string rest;
    std::getline(words, rest);
    bool right = true, beyond = false;
    // `right` holds when no corner lies left of the cut, `beyond` when at least one lies truly to
    // its right. A cell that reaches over x0 from the left is not `right` and keeps its nodes: the
    // cut follows the sides of cells and does not divide any.
    for (long c : corner) right = right && nodes[c][0] >= x0, beyond = beyond || nodes[c][0] > x0;
    text += card + " " + std::to_string(number);
    for (long c : corner) {
      // Only a cell on the right takes copies, and only for its corners on the seam; the others
      // have no entry in copies. count() is asked first because copies[c] would create an entry
      // for a node that has none. On the left of the seam node 481 stays 481, on the right it
      // becomes 977.
      const long taken = right && beyond && copies.count(c) ? copies[c] : c;
      used[taken] = true;
      text += " " + std::to_string(taken);
    }
    text += rest + "\n";
  }
  // Gives each copy that a cell uses an ND line with the coordinates of its original. The two
  // nodes then stand at one place without being joined, which makes the seam a wall or, with a
  // structure on it, the two sides of a weir.
  for (const auto& [number, copy] : copies)
    if (used[copy]) {
      std::ostringstream card;
      // Twelve digits, so that the copy stands where its original stands and not at a rounded
      // place beside it. The lines of the original nodes are not rewritten.
      card << std::setprecision(12) << "ND " << copy << " " << nodes[number][0] << " " << nodes[number][1] << " "
           << nodes[number][2] << "\n";
      text += card.str();
    }
  // Without rim names only the seam is made, as the row on merged meshes needs it. Any number of
  // names other than two is treated like none.
  if (rims.size() == 2) {
    std::vector<long> seam;
    for (const auto& [number, copy] : copies) seam.push_back(number);
    // The map orders the nodes by number, but a nodestring has to run from neighbour to neighbour
    // along the seam. Sorting by y gives that order for a straight cut along x = x0, whatever the
    // numbering of the mesh.
    std::sort(seam.begin(), seam.end(), [&nodes](long a, long b) { return nodes[a][1] < nodes[b][1]; });
    // Side 0 lists the original nodes, which the cells of smaller x kept, side 1 their copies.
    // Both run in the same direction, so the k-th node of one string faces the k-th node of the
    // other.
    for (std::size_t side = 0; side < 2; ++side) {
      text += "NS";
      for (std::size_t k = 0; k < seam.size(); ++k) {
        const long node = side == 0 ? seam[k] : copies[seam[k]];
        // A .2dm file marks the end of a nodestring by a negative node number, after which the
        // name follows. For the reach cut at 300 m the strings are "NS 481 ... -496 weir_up" and
        // "NS 977 ... -992 weir_down".
        text += " " + std::to_string(k + 1 == seam.size() ? -node : node);
      }
      text += " " + rims[side] + "\n";
    }
  }
  // Replaces the mesh file itself. The copies and the new strings stand at its end, behind the
  // lines that were there.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The polder's mesh with its rim along the river (y = 0) raised to the crest of the river's left
// dyke, as the cross sections of the geometry file give it (their first node, placed at x along
// the rim), between them linearly: a mesh that carries the dyke.
void raiseTheRimToTheDyke(const std::string& folder) {
  // Ordered by x, because the search for the two neighbouring cross sections below relies on it.
  std::map<double, double> crests;  // x -> crest
  std::istringstream geometry(readTextFile(folder + "/river.krg"));
  for (std::string line; std::getline(geometry, line);) {
    double x = 0.0, y = 0.0, z = 0.0;
    // The blank at the start of the pattern skips any indentation. Three values must have been
    // read, so other lines of the geometry file do not count. "left_point_global_coords = (
    // 500,0,101.80 )" gives the crest 101.80 at x = 500; the y value is read and not used.
    if (std::sscanf(line.c_str(), " left_point_global_coords = ( %lf,%lf,%lf )", &x, &y, &z) == 3) crests[x] = z;
  }
  // The river has the 21 cross sections CS00 to CS20. With one of them missing, the crest would be
  // drawn straight across the gap and the mesh would not carry the dyke as the geometry gives it.
  ASSERT_EQ(crests.size(), 21u);
  // Returns other lines and nodes away from the rim unchanged; only nodes with y exactly 0 get a
  // new elevation. The rest of the polder keeps its level, so the dyke is one row of nodes wide.
  editLines(folder + "/polder.2dm", [&crests](const std::string& line) {
    std::istringstream words(line);
    std::string card, number;
    double x = 0.0, y = 0.0, z = 0.0;
    if (!(words >> card >> number >> x >> y >> z) || card != "ND" || y != 0.0) return line;
    // `above` is the first section at or behind x, `below` the one before it. At the first section
    // both are the same, and the share of 0 avoids dividing by zero. The rim must not reach beyond
    // the last section, where there is no `above`.
    const auto above = crests.lower_bound(x);
    const auto below = above == crests.begin() ? above : std::prev(above);
    // Share of the way from `below` to `above`. With crests of 102 m at x = 0 and 101 m at x = 50,
    // a node at x = 20 has the share 0.4 and gets 102 - 0.4 = 101.6 m. A node exactly at a later
    // section has the share 1 and gets that section's crest.
    const double share = above == below ? 0.0 : (x - below->first) / (above->first - below->first);
    std::ostringstream out;
    out << std::setprecision(12) << "ND " << number << " " << x << " " << y << " "
        << below->second + share * (above->second - below->second);
    // The old z is read to recognise the line but does not enter the result: the rim is set to the
    // crest, not raised by an amount.
    return out.str();
  });
}

// What the rows' warnings say; a sound example says none of it.
const char* const newWarnings[] = {
    "lies outside the usual values of a",  "rises along its cross_section_order", "never falls below",
    "are its columns swapped",             "lies above every depth that",          "s, but the region runs to",
    "changes up to t =",                  "recomputes its water only once every",
    "have a bed steeper than 1:1",         "are too thin",                         "outside the conductivities of soils",
    "below the lowest bed of the cells",   "more than ten times what its inlet",   "ATTENTION: Using a lateral",
    "lies outside the grain sizes",        "below its first level the curve",      "more than half the width",
    "m above the relief of the mesh",      "starts no growth period",              "is not a number",
    "lie at the place of another node",    "lies among the elevations of its cells", "times the width of its cross",
    "gives a negative discharge",          "settling velocity after van Rijn",     "to the end of its range",
    "The slope you defined",               "whose depths only the run knows",      "where the backwater curve starts",
    "no weir passes more than",            "a negative c_m lets",                  "half the dyke's height below",
    "takes its discharge out of the chain", "stands at the upstream end",          "the discharge of the backwater curve",
    "reads only the first two",            "after every time step",                "critical Shields parameter of river beds",
    "is thicker than the soil",            "times the transport capacity of the first", "Your defined viscosity",
    "is the effective saturation of the", "a water content is a fraction",     "the van Genuchten alpha of soils",
    "the face north is the top",          "more than ten times the height of the lattice",
    "m above the banks of",               "below its bed at",                      "so the gate does not touch the water",
    "lies below the gate's sill",         "at or below the gate's sill",           "starts after the region",
    "below every node of its strings",    "gives the node (",                      "below the bed at every node of",
    "m above the water of '",             "are they written in minutes",          "its water enters only the cells",
    "of a kind that the plane does not take",
};

// The rows of a history file of the region's SPECIAL_OUTPUT (`<region>_<kind>_combined_th.dat`):
// its column names (the header's, tab-separated, Time first) and its rows of numbers.
struct History {
  // columns[i] names rows[r][i], with the time at index 0. That holds as long as the header names
  // as many columns as the rows have values, which the check of the valley's outlet asserts for
  // the edges.
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  // Finds a column by the beginning of its name, so the caller need not know the unit or anything
  // else behind it; the first match counts. If there is none, a failure is recorded and 0, the
  // time's column, returned: the caller goes on without reaching outside a row.
  std::size_t column(const std::string& start) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i].rfind(start, 0) == 0) return i;
    ADD_FAILURE() << "no column " << start;
    return 0;
  }
};

// Reads the whole file into memory. A header adds to the names already there, so the file is
// expected to have a single line beginning with '#'; a second one would shift nothing but lengthen
// the list of names.
History readHistory(const std::string& path) {
  History history;
  std::istringstream lines(readTextFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) {
      std::istringstream names(line.substr(1));
      // Split at tabs and not at blanks, since a column's name may itself contain blanks.
      for (std::string name; std::getline(names, name, '\t');) {
        // For a field of blanks only, find_first_not_of gives npos and everything is erased. The
        // next line then adds 1 to npos, which wraps to 0, and erases nothing more from the empty
        // name. The '\r' is taken off for files with Windows line ends.
        name.erase(0, name.find_first_not_of(" "));
        name.erase(name.find_last_not_of(" \r") + 1);
        if (!name.empty()) history.columns.push_back(name);
      }
      continue;
    }
    // Numbers are read until the line ends or something else follows. An empty line gives an empty
    // row and is dropped, so the rows' indices count output times only.
    std::istringstream words(line);
    std::vector<double> row{std::istream_iterator<double>(words), std::istream_iterator<double>()};
    if (!row.empty()) history.rows.push_back(row);
  }
  return history;
}

// The valley of the plane weir with floodplains and a pipe of 0.5 m3/s onto the floodplain below
// the weir: at every minute of the run its h-Q outlet (normal flow at 2 per mille, Strickler 30,
// its 10 edges 5 m long) passes no more than normal flow of its wet edges, Q <= sum k L d^(5/3)
// sqrt(S) over the edges' depths d = A / L, within 1 %; while only the pipe's water reaches it
// over part of its string, it passes the pipe's 0.5 m3/s, and at the end the inflow's 5 m3/s
// with it, both within 2 %.
void expectTheOutletWithinNormalFlowOfItsWetPart(const std::string& folder) {
  // The two histories come from one run: the discharges over the boundaries and, from the extra
  // output that valleyWithAPipe asks for, the depth at each edge of the outlet.
  const History outlet = readHistory(folder + "/channel_bnd_combined_th.dat");
  const History edges = readHistory(folder + "/channel_edge_combined_th.dat");
  // The files are compared row by row, index with index. That needs both to be written at the same
  // times, which the output step of 60 s in the added block has to keep; equal lengths are the
  // check for it.
  ASSERT_EQ(outlet.rows.size(), edges.rows.size());
  // The time and two values, depth and u_norm, for each of ten edges: 1 + 2 x 10 = 21.
  ASSERT_EQ(edges.columns.size(), 21u);
  const std::size_t q = outlet.column("bnd_downstream[Q"), weir = outlet.column("bnd_weir_up[Q");
  // The factor that stays the same for each edge, k L sqrt(S) = 30 x 5 x 0.04472 = 6.71. An edge
  // with 0.5 m of water then passes 6.71 x 0.5^(5/3) = 2.11 m3/s. The slope 0.002 is the 2.0 per
  // mil that valleyWithAPipe gives the outlet, so the two have to be changed together.
  const double perDepth = 30.0 * 5.0 * std::sqrt(0.002);
  // Stays false unless the state the valley was built for really occurs. Without this, the check
  // of the upper bound could pass on a run in which the outlet was never partly wet.
  bool partlyWetWithThePipesWater = false;
  for (std::size_t r = 0; r < edges.rows.size(); ++r) {
    const std::vector<double>& row = edges.rows[r];
    ASSERT_EQ(row.size(), 21u);
    double normalFlow = 0.0;
    std::size_t dry = 0;
    // Steps over the depths at the odd places 1, 3, ... 19 and leaves out the speed that follows
    // each. Dry edges add nothing to the normal flow, which is what limits the discharge to the
    // wet part of the string.
    for (std::size_t e = 1; e < row.size(); e += 2) {
      normalFlow += perDepth * std::pow(row[e], 5.0 / 3.0);
      // Compared with 0 exactly: an edge with the thinnest film of water counts as wet here and
      // contributes its small share above.
      dry += row[e] == 0.0 ? 1 : 0;
    }
    const double discharge = outlet.rows[r][q];
    // 1 % is allowed for the rounding and the difference between the model's law and this sum. The
    // 1e-9 is for times when the whole outlet is dry: the bound is then 0, and a discharge of
    // rounding size still passes.
    EXPECT_LE(discharge, 1.01 * normalFlow + 1e-9) << "t = " << row[0] << " s";
    // The three conditions together describe the stage looked for: nothing crosses the weir yet,
    // at least one edge is dry, and the discharge is the pipe's, 0.5 m3/s within 0.01, which is 2
    // %.
    if (outlet.rows[r][weir] == 0.0 && dry > 0 && std::fabs(discharge - 0.5) < 0.01) partlyWetWithThePipesWater = true;
  }
  EXPECT_TRUE(partlyWetWithThePipesWater) << "the pipe's 0.5 m3/s left over part of the outlet's string";
  // 5 m3/s of the inflow and 0.5 m3/s of the pipe make 5.5; 2 % of that is 0.11. Reaching it shows
  // that the run has become steady and that the pipe's water is neither lost nor counted twice.
  EXPECT_NEAR(outlet.rows.back()[q], 5.5, 0.11) << "at the end";
}

// A new user's mistakes in the examples: each row is refused by the converter (exit 1, no
// runfile) or warned about by the converter and the setup, naming file, block and value; a row
// that the run refused before runs to its end now. The examples as they are stay silent.
TEST_F(MultiDomainChecks, EveryNewUserMistakeIsRefusedOrWarnedBeforeTheRun) {
  // `refused` and `texts` together give three kinds of row: refused with a message, accepted with
  // a warning, and accepted without a word. The last kind has no texts and is checked against
  // newWarnings by the loop below the table.
  struct Row {
    const char* name;
    const char* example;
    const char* krc;
    // Combined from the small builders below; `none` is for examples that are tested as they are.
    std::function<void(const std::string&)> damage;  // the inputs in the row's folder
    bool refused;                                    // else warned (or, without texts, silent)
    std::vector<std::string> texts;                  // in the error streams, unwrapped
    // Where set, the simulation runs to its end, and this checks its outputs in the folder.
    std::function<void(const std::string&)> ran = nullptr;
    // For messages that would mislead: the row with the empty mesh expects the mesh to be named
    // and the coupling, which cannot find its nodes in it, not to be.
    std::vector<std::string> absent = {};            // not in the error streams
  };
  // Each call returns a function that changes one text of one file in the folder it is given.
  // Since the change happens only when the row is worked through, the calls in the table can be
  // nested and combined freely. `every` is passed on to replaceIn.
  const auto in = [](const char* file, std::string from, std::string to, bool every = false) {
    return [=](const std::string& folder) { replaceIn(folder + "/" + file, from, to, every); };
  };
  // Writes a whole file, replacing the example's. The string's full length is written, zero bytes
  // included, on which the row with the UTF-16 series depends: its text is given with the explicit
  // length 12.
  const auto write = [](const char* file, std::string text) {
    return [=](const std::string& folder) { std::ofstream(folder + "/" + file, std::ios::trunc) << text; };
  };
  // Carries out `a` completely before `b`; the comma fixes that order. It matters where the second
  // change looks for a text that the first one has written, as with the gate between CS20 and
  // CS24.
  const auto both = [](std::function<void(const std::string&)> a, std::function<void(const std::string&)> b) {
    return [=](const std::string& folder) { a(folder), b(folder); };
  };
  // A damage that does nothing, so that the loop can call the function of each row without asking
  // whether there is one.
  const auto none = [](const std::string&) {};
  const char* const polder = "river_beside_polder.krc";
  const char* const floodplain = "river_into_floodplain.krc";
  const char* const pond = "pond_over_soil.krc";
  const char* const reach = "plane_morphodynamics.krc";
  const char* const wave = "flood_wave.krc";
  const char* const docsRiver = "river.krc";
  const char* const docsPond = "pond.krc";
  const char* const degradation = "degradation.krc";
  const char* const valley = "plane_weir.krc";
  // The coupling's line with its comment, used as an anchor: the rows on c_m put their line
  // directly behind it, inside the same block.
  const std::string lateral = "         weir_from_dyke1D = yes                   // the crest of the river's dyke\n";
  // The wall at the dam of the degradation example, which damFeeding exchanges for a boundary that
  // feeds gravel.
  const std::string damWall = "               name = dam\n               type = wall\n               string = upstream\n";
  // The factor is given as text and placed as it is. With "1" the feed equals the capacity of the
  // first cross section and the model has to stay silent; "70" is the same model with the factor
  // written in per cent.
  const auto damFeeding = [=](const std::string& factor) {
    return in(degradation, damWall,
              "               name = dam\n               type = transport_capacity\n               string = upstream\n"
              "               mixture = gravel\n               factor = " + factor + "\n");
  };
  // The flood wave's weir between CS20 and CS21 as a sluice gate with its sill at 99 m, the
  // outlet's controlled weir as a gate, and the controller moving the inner gate instead.
  const std::string innerWeir =
      "            type = weir\n            cross_section_name_1 = CS20\n            cross_section_name_2 = CS21\n"
      "            ehead_reference_location = CS19\n            width = 20.0\n            weir_level = 100.3\n"
      "            weir_my = 0.65\n            calculation_type = standard\n";
  // `level` is a complete further line with its indentation and line end, or empty. The row on the
  // gate below its sill gives gate_level = 98.5 here, under the sill at 99 m; it is empty when a
  // controller sets the level.
  const auto innerGate = [=](const std::string& level) {
    return in(wave, innerWeir,
              "            type = gate\n            gate_type = sluice_gate\n            contraction_factor = 0.62\n"
              "            cross_section_name_1 = CS20\n            cross_section_name_2 = CS21\n"
              "            ehead_reference_location = CS19\n            width = 20.0\n"
              "            gate_bottom_level = 99.0\n" + level);
  };
  // This boundary has no weir_level of its own, as the controller moves its crest. The text is
  // both what outletGate replaces and what controllerOnTheInnerGate extends by a fixed level.
  const std::string outletWeir =
      "            type = weir\n            string = downstream\n            width = 20.0\n            weir_my = 0.65\n"
      "            calculation_type = standard\n";
  // The sill is at 98 m, the lower end of the controller's range of 98.0 to 99.6 m. The rows on
  // the gate's start and range relate their values to this sill.
  const auto outletGate = in(wave, outletWeir,
                             "            type = gate\n            string = downstream\n            width = 20.0\n"
                             "            gate_bottom_level = 98.0\n            weir_my = 0.65\n"
                             "            contraction_factor = 0.62\n");
  // Several changes that belong together. The inner weir becomes a gate, the outlet's weir gets a
  // fixed crest because it loses its controller, and the controller's position, gains, start and
  // range are set for the gate. If one were left out, other messages would mix with the expected
  // one, that the watched section lies below the gate.
  const auto controllerOnTheInnerGate = [=](const std::string& folder) {
    innerGate("")(folder);
    // Needed once the controller has left the outlet: a weir without level, file or controller is
    // refused, as the row weir_without_its_level shows.
    in(wave, outletWeir, outletWeir + "            weir_level = 99.2\n")(folder);
    in(wave, "position = river.outlet_weir", "position = river.CS20")(folder);
    // A weir has to be lowered to let more water out, a gate has to be raised. The gains that were
    // right for the crest therefore change their sign, so that the sign is not what this row is
    // warned about.
    in(wave, "coefficients = crest:( -0.5 -0.005 0.0 )", "coefficients = crest:( 0.5 0.005 0.0 )")(folder);
    in(wave, "start_value = 99.2", "start_value = 100.0")(folder);
    // The range begins at the inner gate's sill of 99 m, and the start value of 100 m set above
    // lies inside it. The outlet's old range would begin below that sill.
    in(wave, "range = ( 98.0 99.6 )", "range = ( 99.0 101.0 )")(folder);
  };
  // The outlet of the floodplain. The plane names its string with string_name where the chain's
  // boundaries use string, so this text is not interchangeable with that of the river's outlet.
  const std::string planeOutlet =
      "            type = hqrelation\n            string_name = downstream\n            slope = 1.0\n";
  // The outlet's gate moved by the controller with a gate's gains; `from` becomes `to` in the
  // controller.
  const auto gateControlled = [=](std::string from, std::string to) {
    // Sound when called with two empty strings, which is the row sound_gate_controller. The other
    // rows change one line of this sound model, so a warning can be traced to that line alone.
    return [=](const std::string& folder) {
      outletGate(folder);
      in(wave, "coefficients = crest:( -0.5 -0.005 0.0 )", "coefficients = crest:( 0.5 0.005 0.0 )")(folder);
      // Last, after the gate and its gains are in place. An empty `from` means no further change;
      // find would match it at the very start of the file.
      if (!from.empty()) in(wave, from, to)(folder);
    };
  };
  // The docs' river between a reservoir's level upstream and a withdrawal downstream, started
  // from a backwater curve of the withdrawal; `upstream` replaces the reservoir's boundary.
  const std::string docsInflow = "            name = inflow\n            type = hydrograph\n            string = upstream\n"
                                 "            file = inflow.txt\n            slope = 1.0\n";
  // The outlet of the docs' river with its rating curve. `withdrawn` puts the hydrograph in its
  // place, and one row a weir that lacks its level.
  const std::string docsOutlet =
      "            name = outlet\n            type = hqrelation\n            string = downstream\n"
      "            file = rating.txt\n";
  // Default choice for the upstream end in `withdrawn`: a prescribed level, which lets in as much
  // water as the withdrawal takes out.
  const std::string reservoirLevel =
      "            name = reservoir\n            type = zhydrograph\n            string = upstream\n"
      "            file = level.txt\n";
  // Three rows share this model and differ only at the upstream end: a reservoir, for which it is
  // sound, a weir, which is refused there, and a wall, with which the chain only drains.
  const auto withdrawn = [=](std::string upstream) {
    return [=](const std::string& folder) {
      // The inflow has to be replaced first: it reads the string upstream, and the text of the new
      // outlet is a hydrograph as well, though on the string downstream.
      in(docsRiver, docsInflow, upstream)(folder);
      in(docsRiver, docsOutlet,
         "            name = withdrawal\n            type = hydrograph\n            string = downstream\n"
         "            file = withdrawal.txt\n            slope = 1.0\n")(folder);
      // The river starts with the withdrawal's 10 m3/s and not dry, so that water is there to be
      // taken out from the first step, and the curve's discharge agrees with the boundary's.
      in(docsRiver, "            type = dry\n",
         "            type = backwater\n            q_out = 10\n            WSE_out = 101.5\n")(folder);
      // Written for each of the three rows, though only the reservoir reads it. Both series hold
      // their value over the 1800 s for which the row's checks look at the results.
      std::ofstream(folder + "/level.txt") << "0 102.0\n1800 102.0\n";
      std::ofstream(folder + "/withdrawal.txt") << "0 10\n1800 10\n";
    };
  };
  // The floodplain's reach cut across at x = 300 m and a weir on the cut (its crest series
  // `crest`); `outlet` is the string of the outlet's boundary.
  const auto planeWeir = [=](std::string crest, std::string outlet) {
    // The returned function changes the mesh and the command file together: the names given to the
    // rims have to be those of the STRINGDEF blocks and of the INNER_BOUNDARY below.
    return [=](const std::string& folder) {
      // Done on the mesh first: it creates the two nodestrings that the weir stands on. Without
      // the doubled nodes the cells would still share their sides at 300 m.
      cutAlongX(folder + "/reach.2dm", 300.0, {"weir_up", "weir_down"});
      // The text looked for is the end of the last STRINGDEF and the start of HYDRAULICS, so the
      // new blocks come inside GEOMETRY, after the existing ones. The two rims get opposite
      // directions, left and right, because the same seam is seen from its two sides.
      in(floodplain, "            upstream_direction = left\n         }\n      }\n      HYDRAULICS {",
         "            upstream_direction = left\n         }\n"
         "         STRINGDEF {\n            name = weir_up\n            upstream_direction = left\n         }\n"
         "         STRINGDEF {\n            name = weir_down\n            upstream_direction = right\n         }\n"
         "      }\n      HYDRAULICS {")(folder);
      // A comment line of the example serves as the anchor, written back after the new block.
      // Whoever rewords that comment in the example has to do so here too.
      in(floodplain, "         // the channel (material 1) at about its normal depth",
         "         INNER_BOUNDARY {\n            type = weir\n            string_name1 = weir_up\n"
         "            string_name2 = weir_down\n            file = crest.txt\n         }\n"
         "         // the channel (material 1) at about its normal depth")(folder);
      // The rows that leave the outlet where it is pass "downstream" and need no change. The one
      // row that passes "weir_down" puts the outlet on the weir's own string, which is refused.
      if (outlet != "downstream")
        in(floodplain, "            string_name = downstream\n            slope = 1.0",
           "            string_name = " + outlet + "\n            slope = 1.0")(folder);
      // The series is given by the row: 99.0 m for the sound weir, 2.0 for a crest written as a
      // height over the bed, or three columns.
      std::ofstream(folder + "/crest.txt") << crest;
    };
  };
  // The plane weir's channel in a valley 50 m wide, its floodplains 2 m above the channel's bed,
  // the crest at 102.5 m; a pipe brings 0.5 m3/s onto the floodplain below the weir (element
  // 481, x 120 to 125 m at its outer rim), the tailwater's level is an h-Q outlet at 2 per mille,
  // its edges observed.
  const auto valleyWithAPipe = [=](const std::string& folder) {
    // Makes the mesh anew under the name the example's command file expects. 50 m in 10 cells and
    // 200 m in 40 give sides of 5 m, the edge length used in the check of the outlet. The cut at
    // 100 m is where the weir stands.
    const ProcessResult mesh =
        run(folder, "/usr/bin/python3",
            {examples + "/tools/make_mesh.py", "--nx", "40", "--ny", "10", "--length", "200", "--width", "50",
             "--slope", "0.002", "--z0", "100", "--floodplain-width", "15", "--floodplain-height", "2", "--cut", "100",
             "--cut-name", "weir", "--strings", "channel.2dm"});
    // Leaves this function when the mesh could not be made; the changes to the command file are
    // then not carried out and the case has failed with the tool's message.
    ASSERT_EQ(mesh.exitCode, 0) << mesh.err;
    // With a fixed tailwater the outlet's level would be given. The h-Q relation instead computes
    // the discharge from the depth at the outlet, which is what the row is there to check. The
    // slope is in per mil: 2.0 is the mesh's 0.002.
    in(valley,
       "            name = tailwater\n            type = zhydrograph\n            string_name = downstream\n"
       "            file = tailwater.txt\n",
       "            name = outlet\n            type = hqrelation\n            string_name = downstream\n"
       "            slope = 2.0\n")(folder);
    // Placed before INITIAL, within the plane's HYDRAULICS block. The source names an element and
    // not a material index, so the water falls on a single cell and has to find its way to the
    // outlet.
    in(valley, "         INITIAL {\n",
       "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = pipe\n"
       "               type = source_discharge\n               file = pipe.txt\n"
       "               element_ids = ( 481 )\n            }\n         }\n         INITIAL {\n")(folder);
    // The list of edges, each as two node numbers joined by a colon.
    std::string edges;
    // Ten edges, from 452:453 to 461:462. The 41 rows of 11 nodes and the row doubled by the cut
    // make 42 x 11 = 462 nodes, and the last 11 of them are the outlet. Another number of cells in
    // the mesh needs other numbers here.
    for (int node = 452; node < 462; ++node) edges += " " + std::to_string(node) + ":" + std::to_string(node + 1);
    // Gives the file channel_edge_combined_th.dat that the check reads: one file for all ten
    // edges, the depth before u_norm, a row each 60 s. The order of the two values is the order in
    // which the check steps through the columns.
    in(valley, "      OUTPUT {\n",
       "      OUTPUT {\n         SPECIAL_OUTPUT {\n            type = edge_history\n            edge_ids = (" + edges +
           " )\n            edge_values = ( depth u_norm )\n            history_one_file = yes\n"
           "            output_time_step = 60\n         }\n")(folder);
    // A crest of 102.5 m lies above the floodplains' 2 m over the channel, so for some time the
    // pipe's water is the only water below the weir. Both series are constant over 3600 s.
    std::ofstream(folder + "/weir.txt", std::ios::trunc) << "0 102.5\n3600 102.5\n";
    std::ofstream(folder + "/pipe.txt") << "0 0.5\n3600 0.5\n";
  };
  // The pond's seepage face at the soil's bottom as a drain at a pressure head.
  const auto soilDrain = [=](const std::string& head) {
    // The face stays the lattice's bottom; the seepage condition becomes a prescribed pressure
    // head from a file. The same value at 0 and 540 s makes it constant. With "-0.5" it is sound,
    // with "-50" it is the same head written in centimetres.
    return both(in(pond, "         type = seepage\n         face = south\n",
                   "         type = pressure\n         face = south\n         file = drain.txt\n"),
                write("drain.txt", "0 " + head + "\n540 " + head + "\n"));
  };
  // A pump of 1.25 m3/s into the polder's cells of the material `index` (18 000 m3 over the run),
  // and a history of the polder's cells `cells`.
  const auto polderPump = [=](const std::string& index) {
    // The index is placed as text, so one row can give two materials: "1" is sound, "3" reaches no
    // cell and is refused, "1 3" reaches some and is warned about. The constant series covers the
    // whole run.
    return both(in(polder, "         INITIAL {\n            type = dry\n",
                   "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = pump\n"
                   "               type = source_discharge\n               index = ( " + index + " )\n"
                   "               file = pump.txt\n            }\n         }\n"
                   "         INITIAL {\n            type = dry\n"),
                write("pump.txt", "0 1.25\n14400 1.25\n"));
  };
  // Uses the opening of the existing block: the element_history takes the place of the line "type
  // = balance", closes the block, and a new SPECIAL_OUTPUT is opened for the balance. Both outputs
  // are there afterwards, and the braces still match.
  const auto polderHistory = [=](const std::string& cells) {
    return in(polder, "            type = balance\n",
              "            type = element_history\n            element_ids = ( " + cells + " )\n"
              "            element_values = ( depth )\n            output_time_step = 30\n         }\n"
              "         SPECIAL_OUTPUT {\n            type = balance\n");
  };
  // The rows are independent of each other and can be extended at any place, provided the name is
  // new. A name that begins with "sound" has an effect: the loop below then also checks that none
  // of newWarnings appears. A new kind of warning should add a piece of its text to that list.
  const Row rows[] = {
      // The examples as they are.
      {"sound_polder", "river_beside_polder", polder, none, false, {}},
      {"sound_floodplain", "river_into_floodplain", floodplain, none, false, {}},
      {"sound_pond", "pond_over_soil", pond, none, false, {}},
      // The fine sand of the reach lies below the formula's grain sizes, as the run said before.
      {"sound_reach", "plane_morphodynamics", reach, none, false,
       {"The grain class 1 of 0.25 mm lies outside the grain sizes of the bed-load formula 'mpm_multi'"}},
      // Checks the run made at its start, now made by the setup.
      {"elements_counting_nodes_from_0", "pond_over_soil", pond,
       [](const std::string& folder) { editLines(folder + "/pond.2dm", countedFromZero); }, true,
       {"The node 0 does not exist: the nodes of the file are numbered from 1 to 9; are the elements' node numbers "
        "counted from 0? (mesh file <./pond.2dm>, line 3)"}},
      {"thin_elements", "pond_over_soil", pond, in("pond.2dm", "ND 5 5 5 1.6", "ND 5 5 0.05 1.6"), false,
       {"Block-Warning in Block GEOMETRY", "The mesh file './pond.2dm': 2 of the 8 elements (the first: # 1, # 5) are "
        "too thin (their aspect ratio lies below geo_min_aspect_ratio = 0.06)"}},
      {"lattice_beside_the_plane", "pond_over_soil", pond,
       in(pond, "ref_coordinates = ( 4.9625 4.9625 -0.0125 )", "ref_coordinates = ( 104.9625 4.9625 -0.0125 )"), true,
       {"BOUNDARY 'depths' (type 'coupling_korvplane') of the KORVSUB region 'soil' couples no column of its lattice: "
        "the lattice covers x 104.963 to 105.038 m, y 4.9625 to 5.0375 m, the cells of material_index ( 1 ) of the "
        "plane 'pond' cover x 0 to 10 m, y 0 to 10 m"}},
      {"face_back_with_the_ranges_of_south", "pond_over_soil", pond, in(pond, "face = south", "face = back"), true,
       {"BOUNDARY 'undefined' (type 'seepage', face 'back'): the range 'from_to2' along z from 4.9625 to 5.0375 gives "
        "the node indices 199 to 202, outside the lattice's 0 to 65."}},
      {"soil_without_its_zone", "pond_over_soil", pond, in(pond, "            zone = all\n", ""), true,
       {"A SOIL_DEF block names no zone (no 'zone' tag, no ZONE of its own) and so refers to the default zone "
        "'whole_lattice', which could not be found: the zones of GEOMETRY are: 'all' (default)."}},
      {"max_time_level_of_a_lateral_coupling", "river_beside_polder", polder,
       in(polder, "max_time_level = 1 ", "max_time_level = 4 "), false,
       {"Block-Warning in Block COUPLINGS", "max_time_level = 4 with a COUPLING_LATERAL block: ATTENTION"}},
      {"connection_to_a_node_the_mesh_lacks", "river_beside_polder", polder,
       in("connections.dat", "CS00 0 1 7 ", "CS00 0 1 99999 "), true,
       {"Block-Error in Block COUPLING_LATERAL", "The node number '99999' could not be found in the mesh."}},
      // An empty mesh is said to be one, not blamed on the coupling that finds none of its nodes.
      {"empty_mesh", "river_beside_polder", polder, write("polder.2dm", ""), true,
       {"Block-Error in Block GEOMETRY", "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q "
        "card), so no plane can be built on it (mesh file <./polder.2dm>)"},
       nullptr, {"COUPLING_LATERAL"}},
      {"hydrograph_shorter_than_the_run", "river_beside_polder", polder,
       write("inflow.txt", "0 20\n1800 20\n5400 130\n7200 90\n"), false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) ends at t = 7200 s, but the "
        "region runs to total_run_time = 14400 s: from then on the boundary holds its last value, 90."}},
      {"grain_sizes_in_metres", "plane_morphodynamics", reach,
       in(reach, "diameters = ( 0.25 2 8 )", "diameters = ( 0.00025 0.002 0.008 )"), false,
       {"The grain class 3 of 0.008 mm lies outside the grain sizes of the bed-load formula 'mpm_multi' (0.4 to 29 "
        "mm). GRAIN_CLASS takes its diameters in mm: 0.008 reads as 8 micrometres."}},
      // Models that ran to a wrong result, now warned about.
      {"plane_rating_curve_columns_swapped", "river_into_floodplain", floodplain,
       both(in(floodplain, planeOutlet,
               "            type = hqrelation\n            string_name = downstream\n            file = q.txt\n"),
            write("q.txt", "0 98.4\n50 99.0\n200 100.0\n600 101.0\n")),
       false,
       {"The rating curve 'q.txt' of the boundary 'outlet' (hqrelation, string 'downstream'): its lowest level, 0 m, "
        "lies below the lowest bed along the boundary", "are its columns swapped, or its levels depths?"}},
      {"manning_n_under_strickler", "river_beside_polder", polder,
       in(polder, "default_friction = 25", "default_friction = 0.04"), false,
       {"Block-Warning in Block FRICTION", "default_friction = 0.04 lies outside the usual values of a Strickler "
        "coefficient", "It is a usual Manning n (about 0.01 to 0.2 s/m^(1/3)): is type = manning meant?"}},
      {"weir_crest_ten_times_too_high", "river_into_floodplain", floodplain,
       both(in(floodplain, planeOutlet,
               "            type = weir\n            string_name = downstream\n            file = crest.txt\n"),
            write("crest.txt", "0 989.5\n14400 989.5\n")),
       false, {"The weir crest of the boundary 'outlet' (weir, string 'downstream') never falls below 989.5 m"}},
      {"weir_series_of_time_crest_and_width", "river_into_floodplain", floodplain,
       both(in(floodplain, planeOutlet,
               "            type = weir\n            string_name = downstream\n            file = crest.txt\n"),
            write("crest.txt", "0 989.5 20\n14400 989.5 20\n")),
       false,
       {"The series file 'crest.txt' of the boundary 'outlet' (weir, string 'downstream') holds 3 columns, but the "
        "boundary reads only the first two, time and weir level, and leaves the others unread. Is its second column "
        "the weir level?",
        "The weir crest of the boundary 'outlet' (weir, string 'downstream') never falls below 989.5 m"}},
      {"chain_order_reversed", "river_into_floodplain", floodplain,
       in(floodplain,
          "( CS00 CS01 CS02 CS03 CS04 CS05 CS06 CS07 CS08 CS09 CS10\n                                 CS11 CS12 "
          "CS13 CS14 CS15 CS16 CS17 CS18 CS19 CS20 )",
          "( CS20 CS19 CS18 CS17 CS16 CS15 CS14 CS13 CS12 CS11 CS10\n                                 CS09 CS08 "
          "CS07 CS06 CS05 CS04 CS03 CS02 CS01 CS00 )"),
       false, {"The bed of the chain rises along its cross_section_order", "is the order reversed?"}},
      {"sediment_feed_in_cubic_metres_per_hour", "plane_morphodynamics", reach,
       write("feed.txt", "0 18\n1e6 18\n"), false,
       {"The sediment feed of the boundary on the string 'upstream' (sediment_discharge), from the file 'feed.txt', "
        "reaches 18 m3/s, more than ten times what its inlet can carry", "is it written in m3/h?"}},
      {"minimum_water_depth_in_centimetres", "pond_over_soil", pond,
       in(pond, "minimum_water_depth = 0.01", "minimum_water_depth = 5"), false,
       {"The minimum_water_depth of the PARAMETER block, 5 m, lies above every depth that the initial state and the "
        "boundaries give: the deepest, the INITIAL h of the index 1, is 0.5 m."}},
      {"run_time_in_hours", "river_beside_polder", polder,
       in(polder, "total_run_time = 14400", "total_run_time = 4", true), false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) changes up to t = 12600 s, "
        "but the region ends at total_run_time = 4 s", "is it written in hours?"}},
      {"mesh_in_kilometres", "plane_morphodynamics", reach,
       [](const std::string& folder) { editLines(folder + "/reach.2dm", inKilometres); }, false,
       {"elements have a bed steeper than 1:1", "A .2dm holds x, y and z in one unit, metres: are x and y written in "
        "km?"}},
      {"soil_kf_in_metres_per_day", "pond_over_soil", pond, in(pond, "kf = 1e-3 ", "kf = 86.4 "), false,
       {"kf = 86.4 m/s lies outside the conductivities of soils"}},
      {"lattice_half_a_metre_below_the_bed", "pond_over_soil", pond,
       in(pond, "ref_coordinates = ( 4.9625 4.9625 -0.0125 )", "ref_coordinates = ( 4.9625 4.9625 -0.5125 )"), false,
       {"The top of the lattice of the KORVSUB region 'soil' lies at 1.1125 m, 0.4875 m below the lowest bed of the "
        "cells of the plane 'pond' over it, 1.6 m"}},
      // Sound models that were refused: now warned, and the runfile written.
      {"pond_as_a_reservoir_150_m_deep", "pond_over_soil", pond, in(pond, "h = ( 0.5 )", "h = ( 150 )"), false,
       {"Block-Warning in Block INITIAL", "INITIAL h = 150 m for the material index 1 of the mesh '",
        "the initial depth 150 m lies more than 100 m above the relief of the mesh"}},
      {"growth_times_without_their_last_stop", "plane_morphodynamics", reach,
       in(reach, "time_veg_growth = ( 0 7200 )", "time_veg_growth = ( 0 3600 5400 )"), false,
       {"Block-Warning in Block BIOMASS", "The tag 'time_veg_growth' holds 3 times, but the growth periods are pairs "
        "of start and stop times: the last time, 5400 s, starts no growth period"}},
      // Series files as editors and spreadsheets save them: a byte-order mark is read past, the
      // rest is named for what it is.
      {"series_with_a_byte_order_mark", "river_beside_polder", polder,
       write("inflow.txt", "\xEF\xBB\xBF" "0 20\n1800 20\n5400 130\n12600 20\n14400 20\n"), false, {}},
      {"series_in_utf16", "river_beside_polder", polder,
       write("inflow.txt", std::string("\xFF\xFE" "0\0 \0" "2\0" "0\0\n\0", 12)), true,
       {"the file is written in UTF-16 (it starts with UTF-16's byte-order mark): save it as plain text, ASCII or "
        "UTF-8 (series file <./inflow.txt>, line 1)"}},
      {"series_with_a_csv_header", "river_beside_polder", polder,
       write("inflow.txt", "time;discharge\n0;20\n14400;20\n"), true,
       {"in file ./inflow.txt on line 1: 'time;discharge' is not a number. The file's first line of data holds "
        "words, a header: start it with '#' or '//' to make it a comment."}},
      {"series_with_decimal_commas", "river_beside_polder", polder,
       write("inflow.txt", "0 20,5\n14400 20,5\n"), true,
       {"in file ./inflow.txt on line 1: '20,5' is not a number. It holds a decimal comma: numbers take a decimal "
        "point (20.5)"}},
      // A sound rating curve from a weir crest at 100.5 m, above the outlet's bed (99 m) and its
      // water at the start (100.03 m), stopped the run at once; it gives no outflow until the
      // water reaches the crest and runs to its end.
      {"rating_curve_from_its_crest", "river_beside_polder", polder,
       both(in(polder, "            type = hqrelation\n            string = downstream\n            slope = 1.0\n",
               "            type = hqrelation\n            string = downstream\n            file = crest.txt\n"),
            write("crest.txt", "100.5 0\n101 60\n102 300\n")),
       false, {},
       // The outlet's monitor: no discharge at the start, the inflow's 20 m3/s at the end.
       [](const std::string& folder) {
         // The history of the monitor at CS20, the river's last cross section.
         const std::string outlet = readTextFile(folder + "/MPCS20QHistory.dat");
         // The line breaks and the tab around the values make this a whole row: at 1 s exactly 0,
         // not a number that begins with 0. The water stands at 100.03 m then, below the curve's
         // first level of 100.5 m.
         EXPECT_NE(outlet.find("\n1\t0\n"), std::string::npos) << outlet.substr(0, 200);
         // Here the row's end is left open: any value from 20.0 up to just below 20.1 passes. At
         // the end the flood has gone by and the outlet passes the inflow's 20 m3/s.
         EXPECT_NE(outlet.find("\n14400\t20.0"), std::string::npos)
             << outlet.substr(outlet.size() > 200 ? outlet.size() - 200 : 0);
       }},
      // The other examples and the models of docs/inputs.md as they are.
      {"sound_flood_wave", "chain_flood_wave", wave, none, false, {}},
      {"sound_docs_river", "docs_river", docsRiver, none, false, {}},
      {"sound_docs_pond", "docs_pond", docsPond, none, false, {}},
      // Faults the run refused only when it reached them, now refused by the setup.
      {"hydrograph_starting_after_the_run", "docs_river", docsRiver, write("inflow.txt", "300 10\n600 20\n1800 20\n"),
       true,
       {"Block-Error in Block BOUNDARY", "The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) "
        "starts at t = 300 s, after the region's start at t = 0 s: the boundary has no value before its first row."}},
      {"series_time_given_twice", "river_beside_polder", polder,
       write("inflow.txt", "0 20\n1800 20\n1800 130\n12600 20\n14400 20\n"), true,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream): its times do not rise from row "
        "to row: rows 2 and 3 both stand at t = 1800 s.", "are two rows swapped, or one given twice?"}},
      {"series_time_falling", "river_beside_polder", polder,
       write("inflow.txt", "0 20\n1800 20\n5400 130\n3600 20\n14400 20\n"), true,
       {"its times do not rise from row to row: row 3 stands at t = 5400 s, row 4 at t = 3600 s."}},
      {"boundary_string_inside_the_mesh", "river_into_floodplain", floodplain,
       in("reach.2dm", "NS 961 962 963 964 965 966 967 968 969 970 971 972 973 974 975 -976 downstream",
          "NS 481 482 483 484 485 486 487 488 489 490 491 492 493 494 495 -496 downstream"),
       true,
       {"Block-Error in Block BOUNDARY", "The boundary 'outlet' (hqrelation, string 'downstream') lies on the "
        "nodestring 'downstream' of the mesh file './reach.2dm', which runs inside the mesh from node 481 to node 482, "
        "a side between two cells"}},
      {"boundary_string_with_two_nodes_swapped", "river_into_floodplain", floodplain,
       in("reach.2dm", "NS 961 962 963 964 ", "NS 961 962 964 963 "), true,
       {"Block-Error in Block GEOMETRY", "The nodestring 'downstream' of the mesh file './reach.2dm' runs from node "
        "962 to node 964 (its nodes 2 and 3), which no side of a cell joins",
        "Are two nodes swapped, or one left out?"}},
      {"mesh_material_that_initial_does_not_list", "docs_pond", docsPond,
       in("basin.2dm", "E4Q 4 5 8 9 6 1 1.6", "E4Q 4 5 8 9 6 2 1.6"), true,
       {"Block-Error in Block INITIAL", "The mesh file './basin.2dm' has cells of the material index 2 (the first: # "
        "4), which the INITIAL index_table does not list (index = ( 1 )): the plane finds no initial state for them."}},
      {"cross_sections_out_of_order", "docs_river", docsRiver,
       in("river.krg", "distance_coord = 0.1\n", "distance_coord = 0.25\n"), true,
       {"Block-Error in Block GEOMETRY",
        "The cross sections 'CS2' (distance_coord = 0.25 km) and 'CS3' (0.2 km) of the geometry file './river.krg' "
        "stand out of order", "are two swapped in the order, or a distance_coord typed "
        "wrong?"}},
      {"two_cross_sections_at_one_distance", "river_beside_polder", polder,
       in("river.krg", "distance_coord = 0.300", "distance_coord = 0.250"), true,
       {"The cross sections 'CS05' and 'CS06' follow each other in the cross_section_order but stand at the same "
        "distance_coord 0.25 km of the geometry file './river.krg'"}},
      {"coupling_interface_a_plain_boundary", "river_into_floodplain", floodplain,
       in(floodplain, "type = coupling_zero_gradient", "type = zero_gradient"), true,
       {"Block-Error in Block COUPLING", "The upstream_interface 'river_end' of the HYDRAULICS block names the "
        "boundary or source 'river_end' of the region 'river', whose type 'zero_gradient' is no coupled one",
        "Is type = coupling_zero_gradient meant?"}},
      // Warned before, and refused by the suspension's exchange in the run: now refused, saying why.
      {"sediment_density_in_tonnes", "plane_morphodynamics", reach,
       in(reach, "            porosity = 37\n", "            porosity = 37\n            density = 2.65\n"), true,
       {"Block-Error in Block PARAMETER", "The 'density' of the sediment is 2.65 kg/m3, below the density of water "
        "(1000 kg/m3). Please give it in kg/m3 (2650 for quartz, not 2.65)."}},
      // Models that ran to a plainly wrong result without a word, now warned about or refused.
      {"seam_of_merged_meshes", "river_into_floodplain", floodplain,
       [](const std::string& folder) { cutAlongX(folder + "/reach.2dm", 300.0); }, false,
       {"Block-Warning in Block GEOMETRY", "nodes lie at the place of another node (the first: 481 and 977 at (300, "
        "0)). The cells on either side of such nodes share no side, so the water meets a wall there"}},
      {"water_levels_in_initial_h", "river_into_floodplain", floodplain,
       in(floodplain, "            h = ( 0.7 0 )", "            h = ( 99.65 0 )"), false,
       {"Block-Warning in Block INITIAL", "The INITIAL h of the index 1, 99.65 m, lies among the elevations of its "
        "cells' bed (98.35 to 98.95 m in the mesh file './reach.2dm')", "is the water-surface elevation meant (wse in "
        "place of h)?"}},
      {"gate_below_its_sill", "chain_flood_wave", wave, innerGate("            gate_level = 98.5\n"), true,
       {"Block-Error in Block INNER_BOUNDARY", "The inner boundary (gate) between 'CS20' and 'CS21': its gate_level, "
        "98.5 m, lies below its gate_bottom_level, 99 m", "are the two swapped?"}},
      {"weir_ten_times_its_cross_section", "chain_flood_wave", wave,
       in(wave, outletWeir, "            type = weir\n            string = downstream\n            width = 360.0\n"
                            "            weir_my = 0.65\n            calculation_type = standard\n"),
       false,
       {"Block-Warning in Block BOUNDARY", "The width of the boundary 'outlet_weir' (weir, downstream), 360 m, is more "
        "than 5 times the width of its cross section 'CS40', 36 m"}},
      {"hydrograph_of_negative_discharges", "river_beside_polder", polder,
       write("inflow.txt", "0 -20\n1800 -20\n5400 -130\n12600 -20\n14400 -20\n"), false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) gives a negative discharge in 5 "
        "of its 5 rows (the first: -20 m3/s at t = 0 s)", "Is the sign meant?"}},
      {"settling_velocity_in_metres_per_second", "plane_morphodynamics", reach,
       in(reach, "               sink_velocity_type = vanrijn\n",
          "               sink_velocity_type = user_defined_settling_velocities\n"
          "               settling_velocities = ( 0.035 0.2 0.8 )\n"),
       false,
       {"Block-Warning in Block PARAMETER", "The settling_velocities give the grain class 1 of 0.25 mm 0.035 mm/s, "
        "1004 times less than its settling velocity after van Rijn", "are they written in m/s?"}},
      {"suspension_outflow_on_the_inflow_string", "plane_morphodynamics", reach,
       in(reach, "               type = out_down\n               string_name = downstream",
          "               type = out_down\n               string_name = upstream"),
       true,
       {"The SUSPENDED_LOAD has an inflow (suspension_discharge) and an outflow (out_down) on the string 'upstream'"}},
      {"suspended_inflow_in_grams_per_litre", "plane_morphodynamics", reach,
       write("suspension.txt", "0 0.8\n1e6 0.8\n"), true,
       {"The series file 'suspension.txt' of the suspension boundary on the string 'upstream' (suspension_discharge) "
        "gives a concentration of 0.8 at t = 0 s, more solid than the bed holds (1 - porosity = 0.63)",
        "Is it written in g/l?"}},
      {"gate_gains_with_a_weirs_sign", "chain_flood_wave", wave, outletGate, false,
       {"Block-Warning in Block CONTROLLER", "The controller 'outlet_control' moves the gate of the boundary "
        "'outlet_weir' (gate, downstream) ('crest') with P = -0.5 of the water level at 'CS35', upstream of the gate",
        "is the sign that of a weir?"}},
      {"controller_watching_below_its_gate", "chain_flood_wave", wave, controllerOnTheInnerGate, false,
       {"The controller 'outlet_control' moves the gate of the inner boundary (gate) between 'CS20' and 'CS21' "
        "('crest') with P = 0.5 of the water level at 'CS35', downstream of the gate",
        "is the monitored cross section meant to lie above the gate?"}},
      {"plane_outlet_slope_as_a_fraction", "river_into_floodplain", floodplain,
       in(floodplain, planeOutlet, "            type = hqrelation\n            string_name = downstream\n"
                                   "            slope = 0.001\n"),
       false,
       {"Block-Warning in Block BOUNDARY", "The slope you defined (0.001) is very small. Please note that you have to "
        "supply per mil values."}},
      {"minimum_depth_of_a_coupled_plane", "river_into_floodplain", floodplain,
       in(floodplain, "            minimum_water_depth = 0.01\n            riemann_solver = hllc",
          "            minimum_water_depth = 10\n            riemann_solver = hllc"),
       false,
       {"The minimum_water_depth of the PARAMETER block, 10 m, lies above 1 m", "The region is fed through the "
        "boundary 'reach_inflow' (coupling_hydrograph, string 'upstream'), whose depths only the run knows"}},
      {"bedload_factor_of_8000", "plane_morphodynamics", reach,
       in(reach, "               bedload_formula = mpm_multi\n",
          "               bedload_formula = mpm_multi\n               bedload_factor = 8000\n"),
       true,
       {"Block-Error in Block FORMULA", "bedload_factor = 8000: the factor multiplies the transport that the bed-load "
        "formula computes", "or the formula's coefficient (8) written as its factor?"}},
      {"backwater_level_as_a_depth_over_the_crest", "chain_flood_wave", wave,
       in(wave, "WSE_out = 99.9", "WSE_out = 0.91"), false,
       {"Block-Warning in Block HYDRAULICS", "The INITIAL WSE_out = 0.91 m, where the backwater curve starts, lies "
        "97.09 m below the bed of the last cross section of the order, 'CS40'", "is it written as a depth (over the "
        "bed or a weir crest), or from another datum?"}},
      {"backwater_level_200_m_below_the_bed", "chain_flood_wave", wave, in(wave, "WSE_out = 99.9", "WSE_out = -102"),
       false, {"The INITIAL WSE_out = -102 m, where the backwater curve starts, lies 200 m below the bed"}},
      // Couplings, chains and planes that ran to a wrong result without a word, or were refused by
      // the run with a message that named too little: now warned or refused by the setup.
      {"sound_degradation", "chain_degradation", degradation, none, false, {}},
      {"lateral_weir_coefficient_in_per_cent", "river_beside_polder", polder,
       in(polder, lateral, lateral + "         c_m = 66\n"), false,
       {"Block-Warning in Block COUPLING_LATERAL", "c_m = 66: the discharge coefficient of the weir law over the "
        "dyke", "66 gives 100 times the discharge of 0.66 at the same head. Is it written in per cent (0.66)?"}},
      {"lateral_weir_coefficient_negative", "river_beside_polder", polder,
       in(polder, lateral, lateral + "         c_m = -0.66\n"), false,
       {"Block-Warning in Block COUPLING_LATERAL", "c_m = -0.66: a negative c_m lets the weir law choose its "
        "coefficient itself", "the value 0.66 is not used. Is c_m = 0.66 meant?"}},
      // The polder's mesh lies 1 m above the river bed, 3 m below the dyke's crest: over the mesh's
      // levels the river overtops along its whole length.
      {"lateral_weir_from_a_mesh_without_the_dyke", "river_beside_polder", polder,
       in(polder, "weir_from_dyke1D = yes", "weir_from_dyke1D = no"), false,
       {"Block-Warning in Block COUPLING_LATERAL", "weir_from_dyke1D = no: the water crosses at the crests the mesh "
        "gives, but 50 of the 50 connections join a mesh side whose highest point",
        "lies more than half the dyke's height below the dyke crest of the chain; the farthest below, cross section "
        "CS01 (left dyke) with the nodes 13 and 19, at 100.96 m, where the dyke stands at 103.95 m over the bed at "
        "99.95 m (the geometry file './river.krg')",
        "is weir_from_dyke1D = yes meant, or is the dyke to be built into the mesh?"}},
      {"lateral_weir_from_a_mesh_that_carries_the_dyke", "river_beside_polder", polder,
       both(in(polder, "weir_from_dyke1D = yes", "weir_from_dyke1D = no"), raiseTheRimToTheDyke), false, {}},
      // An h-Q relation upstream and a hydrograph downstream run (the relation lets water in, the
      // hydrograph takes its discharge out): warned, naming the swap.
      {"chain_ends_swapped", "river_beside_polder", polder,
       both(in(polder, "type = hydrograph\n            string = upstream",
               "type = hydrograph\n            string = downstream"),
            in(polder, "type = hqrelation\n            string = downstream",
               "type = hqrelation\n            string = upstream")),
       false,
       {"Block-Warning in Block HYDRAULICS", "The boundary 'outlet' (hqrelation, upstream) stands at the upstream end "
        "('CS00'): an h-Q relation lets the water out at the downstream end, the last cross section of the "
        "cross_section_order ('CS20'); at the upstream end it lets in the more water the higher the chain's own "
        "level stands. The boundary 'inflow' (hydrograph, downstream) stands at the downstream end, where a "
        "hydrograph takes its discharge out of the chain: are the strings of the two swapped?"}},
      {"backwater_discharge_ten_times_the_inflow", "river_beside_polder", polder,
       in(polder, "q_out = 20.0", "q_out = 200.0"), false,
       {"Block-Warning in Block HYDRAULICS", "The INITIAL q_out = 200 m3/s, the discharge of the backwater curve, is "
        "10 times the 20 m3/s that the boundary 'inflow' (hydrograph, upstream) brings at the region's start (t = 0 s)",
        "Is q_out meant to be the inflow's discharge at the start?"}},
      {"hydrograph_of_time_level_and_discharge", "river_beside_polder", polder,
       write("inflow.txt", "0 100.03 20\n1800 100.03 20\n5400 101.6 130\n12600 100.03 20\n14400 100.03 20\n"), false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) holds 3 columns, but the "
        "boundary reads only the first two, time and discharge, and leaves the others unread. Is its second column the "
        "discharge?"}},
      // The same file read as levels: the outlet's second column is the level, the third left unread.
      {"level_series_of_time_level_and_discharge", "river_beside_polder", polder,
       both(in(polder, "            type = hqrelation\n            string = downstream\n            slope = 1.0\n",
               "            type = zhydrograph\n            string = downstream\n            file = level.txt\n"),
            write("level.txt", "0 100.03 20\n5400 101.6 130\n14400 100.03 20\n")),
       false,
       {"The series file 'level.txt' of the boundary 'outlet' (zhydrograph, downstream) holds 3 columns, but the "
        "boundary reads only the first two, time and water-surface elevation, and leaves the others unread. Is its "
        "second column the water-surface elevation?"}},
      {"chain_restart_at_every_step", "river_beside_polder", polder,
       in(polder, "restart_time_step = 1800 ", "restart_time_step = 0 "), false,
       {"Block-Warning in Block OUTPUT", "restart_time_step = 0 s: the region writes a restart file after every time "
        "step"}},
      {"plane_restart_at_every_step", "river_beside_polder", polder,
       in(polder, "restart_time_step = 300 ", "restart_time_step = 0 "), false,
       {"restart_time_step = 0 s: the region writes its state to its restart file after every time step"}},
      {"viscosity_of_honey", "river_beside_polder", polder,
       in(polder, "   multiregion = river_and_polder\n",
          "   multiregion = river_and_polder\n   PHYSICAL_PROPERTIES {\n      viscosity = 0.5\n   }\n"),
       true,
       {"Block-Error in Block PHYSICAL_PROPERTIES", "viscosity = 0.5 m2/s: the kinematic viscosity lies far outside "
        "the values a model can be run with (1e-10 to 0.1 m2/s; water on Earth: 1e-06 m2/s)"}},
      {"plane_minimum_depth_zero", "river_into_floodplain", floodplain,
       in(floodplain, "            minimum_water_depth = 0.01\n            riemann_solver = hllc",
          "            minimum_water_depth = 0\n            riemann_solver = hllc"),
       true,
       {"Block-Error in Block PARAMETER", "minimum_water_depth = 0: a cell counts as dry below this depth, and the "
        "plane needs it above 0"}},
      {"plants_under_a_manning_friction", "plane_morphodynamics", reach,
       in(reach, "            type = strickler\n            default_friction = 30\n",
          "            type = manning\n            default_friction = 0.033\n"),
       true,
       {"Block-Error in Block VEGETATION", "VEGETATION of the region 'reach' sets Strickler values (ks_grain and "
        "ks_veg of FEEDBACK) as the cells' friction, but the FRICTION block is of type 'manning'.",
        "Please use FRICTION type = strickler."}},
      {"plants_on_a_bed_smoother_than_their_grain", "plane_morphodynamics", reach,
       in(reach, "            type = strickler\n            default_friction = 30\n",
          "            type = strickler\n            default_friction = 35\n"),
       true,
       {"VEGETATION of the region 'reach': the cells of material index 1 have the Strickler value 35 of the FRICTION "
        "block, above ks_grain = 30 of FEEDBACK"}},
      {"plane_critical_shields_ten_times", "plane_morphodynamics", reach,
       in(reach, "theta_critical = ( 0.047 0.047 )", "theta_critical = ( 0.47 0.47 )"), false,
       {"in Block FORMULA", "theta_critical of the index 1 = 0.47: the critical Shields parameter of "
        "river beds lies about 0.03 to 0.06", "Is 0.047 meant, the decimal point one place off?"}},
      {"chain_critical_shields_ten_times", "chain_degradation", degradation,
       in(degradation, "theta_critical = 0.047", "theta_critical = 0.47"), false,
       {"Block-Warning in Block FORMULA", "theta_critical = 0.47: the critical Shields parameter of river beds"}},
      {"plane_active_layer_in_centimetres", "plane_morphodynamics", reach,
       in(reach, "control_volume_thickness = ( 0.05 )", "control_volume_thickness = ( 5 )"), false,
       {"Block-Warning in Block MORPHOLOGY", "The bed-load control volume (the active layer) of "
        "control_volume_thickness = 5 m (the index 1) is thicker than the soil 'alluvium', whose layers end 2 m below "
        "the bed",
        "Is the thickness written in cm (0.05 m), or the soil's bottom_elevation too shallow?"}},
      {"chain_active_layer_in_centimetres", "chain_degradation", degradation,
       in(degradation, "control_volume_thickness = 0.1", "control_volume_thickness = 10"), false,
       {"The bed-load control volume (the active layer) of control_volume_thickness = 10 m is thicker than the soil "
        "'alluvium', whose layers end 2 m below the bed"}},
      {"chain_feed_at_the_inlet_capacity", "chain_degradation", degradation, damFeeding("1"), false, {}},
      {"chain_feed_factor_of_70", "chain_degradation", degradation, damFeeding("70"), false,
       {"Block-Warning in Block BOUNDARY", "factor = 70: the bed-load BOUNDARY 'dam' (transport_capacity, upstream) "
        "feeds 70 times the transport capacity of the first cross section", "the run stops with 'Sediment level "
        "exceeds the lower dike level'", "is it written in per cent (0.7)?"}},
      // hydro_step far beyond what the two days of degradation can take (its bed ends 1.2 m off that of hydro_step
      // 1 and eroded to the bottom of its soil below the dam), and a hydro_step with a fraction.
      {"chain_hydro_step_of_100000", "chain_degradation", degradation,
       in(degradation, "upwind = 1.0\n", "upwind = 1.0\n               hydro_step = 100000\n"), false,
       {"MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = 100000: the river chain 'river' recomputes its water only once "
        "every 99999 time steps, about every 440000 s (99999 time steps of about 4.4 s, the Courant number's step at 40 "
        "m3/s), while the region's run of 172800 s (TIMESTEP total_run_time) holds not one of them",
        "Block-Warning in Block MORPHOLOGY", "hydro_step counts time steps; is a smaller one meant"}},
      {"chain_hydro_step_with_a_fraction", "chain_degradation", degradation,
       in(degradation, "upwind = 1.0\n", "upwind = 1.0\n               hydro_step = 0.2\n"), true,
       {"Tag-Error in hydro_step from Block PARAMETER", "Value '0.2' is not an integer: the tag 'hydro_step' takes a "
        "whole number, the number of passes (time steps)"}},
      // Soils and the subsurface of the pond over soil: values in per cent or per cm, a boundary
      // on the top the plane's depths take, a restart at every step, a plane over soil without
      // the MORPHOLOGY it needs. A lattice above the bed ran to its end with -100 in every output.
      {"soil_cells_in_centimetres", "pond_over_soil", pond, in(pond, "cell_size = 0.025", "cell_size = 2.5"), true,
       {"Block-Error in Block KORVSUB", "The lattice of the KORVSUB region 'soil' lies above the bed of the cells of "
        "the plane 'pond' over it (1.6 to 1.6 m): its lowest soil nodes (k = 1) stand at 2.4875 m",
        "no node is left to compute (every output would show -100). The lattice is 162.5 m high: no_cells_k = 65 "
        "cells of cell_size = 2.5 m. Is cell_size written in cm (0.025 m)?"}},
      {"soil_initial_saturation_in_per_cent", "pond_over_soil", pond, in(pond, "value = 0.3 ", "value = 20 "), false,
       {"Block-Warning in Block INITIAL", "value = 20: the initial saturation of type 'theta' is the effective "
        "saturation of the pores, from 0 (theta_r, dry) to 1 (theta_s, saturated)",
        "Is it written in per cent (0.2)?"}},
      {"soil_porosity_in_per_cent", "pond_over_soil", pond,
       in(pond, "      PARAMETER {\n      }\n", "      PARAMETER {\n         theta_s = 35\n      }\n"), false,
       {"Block-Warning in Block PARAMETER", "theta_s = 35: a water content is a fraction of the soil's volume, from 0 "
        "to 1", "The lattice divides kf by theta_s - theta_r = 35. Is it written in per cent (0.35)?"}},
      {"soil_alpha_per_centimetre", "pond_over_soil", pond, in(pond, "alpha = 3.6", "alpha = 0.036"), false,
       {"Block-Warning in Block RETENTION_MODEL", "alpha = 0.036 1/m: the van Genuchten alpha of soils lies about 0.5 "
        "1/m (clay) to 15 1/m (sand)", "alpha is given per metre; is it written per cm (3.6 1/m)?"}},
      {"soil_drain_on_the_top_face", "pond_over_soil", pond, in(pond, "face = south", "face = north"), false,
       {"Block-Warning in Block KORVSUB", "BOUNDARY 'undefined' (type 'seepage', face 'north'): the face north is the "
        "top of the lattice (its highest z; south is the bottom), where the BOUNDARY 'depths' (type "
        "'coupling_korvplane') lays the depths of the plane 'pond' on the soil", "Is face = south meant, the bottom?"}},
      {"soil_drain_head_in_centimetres", "pond_over_soil", pond, soilDrain("-50"), false,
       {"Block-Warning in Block KORVSUB", "BOUNDARY 'undefined' (type 'pressure', face 'south'): its series file "
        "'drain.txt' gives a pressure head of -50 m (at t = 0 s), more than ten times the height of the lattice, "
        "1.625 m", "It is given in m; is it written in cm (-0.5 m)?"}},
      {"soil_drain_head_in_metres", "pond_over_soil", pond, soilDrain("-0.5"), false, {}},
      {"soil_restart_at_every_step", "pond_over_soil", pond,
       in(pond, "restart_time_step = 60     //", "restart_time_step = 0     //"), false,
       {"Block-Warning in Block OUTPUT", "restart_time_step = 0 s: the region writes its lattice to its restart file "
        "after every time step"}},
      {"pond_over_soil_without_morphology", "pond_over_soil", pond,
       [](const std::string& folder) {
         // Removes a whole block, which replaceIn could do only with the block's full text.
         // Finding its beginning and the following region is enough.
         std::string text = readTextFile(folder + "/pond_over_soil.krc");
         // `to` points at the brace that closes the plane, just before KORVSUB. That brace is
         // kept, so the command file stays well formed without the block.
         const std::size_t from = text.find("      MORPHOLOGY {"), to = text.find("   }\n   KORVSUB");
         // Also fails when the MORPHOLOGY block is not found: npos is the largest value and cannot
         // be less than `to`.
         ASSERT_LT(from, to);
         // erase works on the text held in memory and returns it, so the shortened text is what is
         // written.
         std::ofstream(folder + "/pond_over_soil.krc", std::ios::trunc) << text.erase(from, to - from);
       },
       true,
       {"Block-Error in Block KORVSUB", "The plane 'pond' lies over the subsurface region 'soil' but has no MORPHOLOGY "
        "block, which a plane over a subsurface region needs: its sediment parameters take the soil's retention "
        "curve."}},
      {"bed_load_over_soil_without_apparent_cohesion", "pond_over_soil", pond,
       in(pond, "         INITIAL {\n            type = initial_mesh",
          "         BEDLOAD {\n            FORMULA {\n               bedload_formula = mpm\n            }\n"
          "         }\n         INITIAL {\n            type = initial_mesh"),
       true,
       {"The MORPHOLOGY of the plane 'pond' over the subsurface region 'soil' moves its bed (BEDLOAD) but has no "
        "APPARENT_COHESION block"}},
      // Controllers whose target, gate or time the river does not offer: warned, naming the
      // cross section, its banks or bed, the gate's sill and the region's end.
      {"sound_gate_controller", "chain_flood_wave", wave, gateControlled("", ""), false, {}},
      {"controller_target_above_the_banks", "chain_flood_wave", wave, in(wave, "root_value = 99.90", "root_value = 104.0"),
       false,
       {"Block-Warning in Block MONITORED_VARIABLE", "The controller 'outlet_control' holds the water level at 'CS35' "
        "(MONITORED_VARIABLE 'level_cs35') at root_value = 104 m, 1.75 m above the banks of 'CS35' (the lower, the "
        "left one, at 102.25 m) in the geometry file './river.krg': where the controller holds it, the river stands "
        "over its banks.", "is it written in another datum, or meant for another cross section?"}},
      {"controller_target_below_the_bed", "chain_flood_wave", wave, in(wave, "root_value = 99.90", "root_value = 97.5"),
       false,
       {"at root_value = 97.5 m, 0.75 m below its bed at 98.25 m in the geometry file './river.krg': the water never "
        "falls that low, so the controller opens the structure to the end of its range and holds no level."}},
      {"gate_controller_starting_above_the_water", "chain_flood_wave", wave,
       gateControlled("start_value = 99.2", "start_value = 103.0"), false,
       {"Block-Warning in Block MANIPULATED_VARIABLE", "The controller 'outlet_control' moves the gate of the boundary "
        "'outlet_weir' (gate, downstream) (MANIPULATED_VARIABLE 'crest'): start_value = 103 m lies 1 m above the "
        "banks of 'CS40' (the lower, the left one, at 102 m), upstream of the gate, so the gate does not touch the "
        "water, which flows freely over the sill at 98 m until the controller has lowered the gate.",
        "is a lower start_value meant?"}},
      {"gate_controller_starting_at_its_opening", "chain_flood_wave", wave,
       gateControlled("start_value = 99.2", "start_value = 0.5"), false,
       {"start_value = 0.5 m lies below the gate's sill, gate_bottom_level = 98 m: the gate starts closed and lets no "
        "water through until the controller has raised it.", "is the gate's opening written (0.5 m over the sill: "
        "start_value = 98.5)?"}},
      {"gate_controller_range_above_the_water", "chain_flood_wave", wave,
       gateControlled("range = ( 98.0 99.6 )", "range = ( 102.5 104 )"), false,
       {"range = ( 102.5 104 ) m lies wholly above the banks of 'CS40'", "the controller never controls the level."}},
      {"gate_controller_range_below_its_sill", "chain_flood_wave", wave,
       gateControlled("range = ( 98.0 99.6 )", "range = ( 96 98 )"), false,
       {"range = ( 96 98 ) m lies wholly at or below the gate's sill, gate_bottom_level = 98 m: the gate never opens, "
        "and no water passes it."}},
      {"controller_time_range_after_the_run", "chain_flood_wave", wave,
       in(wave, "range = ( 98.0 99.6 )", "range = ( 98.0 99.6 )\n         time_range = ( 20000 30000 )"), false,
       {"The time_range = ( 20000 30000 ) s of the MANIPULATED_VARIABLE 'crest' of the controller 'outlet_control' "
        "starts after the region 'river' ends, at total_run_time = 14400 s: the controller never acts",
        "is it written in minutes or hours?"}},
      {"inner_gate_between_sections_that_are_no_neighbours", "chain_flood_wave", wave,
       both(innerGate("            gate_level = 100.0\n"),
            in(wave, "cross_section_name_2 = CS21", "cross_section_name_2 = CS24")),
       true,
       {"Block-Error in Block INNER_BOUNDARY", "The cross_section_name_1 'CS20' and the cross_section_name_2 'CS24' "
        "of the inner boundary (gate) between 'CS20' and 'CS24' are no neighbours in the cross_section_order ('CS21', "
        "'CS22', 'CS23' stand between them): a structure stands on the edge between two neighbouring cross sections "
        "of the chain. Is cross_section_name_2 = CS21 meant?"}},
      // A reservoir's level upstream and a withdrawal downstream: sound, silent, and it runs; the
      // withdrawal takes its 10 m3/s out of the last cross section, the reservoir holds its level.
      {"reservoir_and_withdrawal", "docs_river", docsRiver, withdrawn(reservoirLevel), false, {},
       [](const std::string& folder) {
         // The state at the run's last time, 1800 s, which the file's name gives. It lists the
         // cross sections with area and discharge.
         const std::string restart = readTextFile(folder + "/river_restart_1800.dat");
         // Fatal, as substr below would throw when the position is npos. The blanks around CS4
         // keep a longer name from matching.
         ASSERT_NE(restart.find(" CS4 "), std::string::npos) << restart;
         // The stream begins at CS4, the last cross section, so the next three words are its name,
         // area and discharge.
         std::istringstream rows(restart.substr(restart.find(" CS4 ")));
         std::string name;
         double area = 0.0, discharge = 0.0;
         rows >> name >> area >> discharge;
         // Compared as equal up to rounding, and not within a tolerance: the withdrawal's
         // discharge is prescribed and has to stand in the last cross section as given.
         EXPECT_DOUBLE_EQ(discharge, 10.0) << restart;
         const std::string levels = readTextFile(folder + "/river_out.dat");
         // This file holds one block for each output time. rfind goes to the last of them; the
         // line break before CS1 and the blank after it make sure that it is the start of that
         // section's row.
         ASSERT_NE(levels.rfind("\nCS1 "), std::string::npos) << levels;
         // The position is that of the line break, so 1 is added to begin with the name.
         std::istringstream last(levels.substr(levels.rfind("\nCS1 ") + 1));
         // Takes the rest of the file, not only this line. As the words are counted from CS1 on,
         // that does not disturb the one that is used.
         std::vector<std::string> words{std::istream_iterator<std::string>(last), std::istream_iterator<std::string>()};
         // Makes sure that the seventh word exists before it is read.
         ASSERT_GE(words.size(), 7u) << levels.substr(levels.rfind("\nCS1 "));
         // The water level is the seventh word, the name counted as the first. The boundary holds
         // 102.0 m, and 1 cm is allowed for how closely the section at the boundary follows it.
         EXPECT_NEAR(std::stod(words[6]), 102.0, 0.01) << "the reservoir's level at CS1";
       }},
      {"weir_upstream_with_a_withdrawal", "docs_river", docsRiver,
       withdrawn("            name = spill\n            type = weir\n            string = upstream\n"
                 "            width = 10.0\n            weir_level = 101.0\n"),
       true,
       {"Block-Error in Block HYDRAULICS", "The boundary 'spill' (weir, upstream) stands at the upstream end ('CS1'): "
        "a boundary of the type 'weir' lets the water out of the chain from the cross section upstream of it, which "
        "the first one lacks, so the run cannot compute it there", "The boundary 'withdrawal' (hydrograph, "
        "downstream) stands at the downstream end, where a hydrograph takes its discharge out of the chain: are the "
        "strings of the two swapped?"}},
      {"withdrawal_without_an_inflow", "docs_river", docsRiver,
       withdrawn("            name = closed\n            type = wall\n            string = upstream\n"), false,
       {"Block-Warning in Block HYDRAULICS", "The boundary 'withdrawal' (hydrograph, downstream) takes its discharge "
        "out of the chain at its downstream end ('CS4') (a hydrograph there is a prescribed outflow), but no boundary "
        "brings water in at its upstream end ('CS1'): the chain only drains.", "is string = upstream meant?"}},
      // A weir across the floodplain's valley: sound as built; its crest given as its height, its
      // series with a third column, and the outlet moved onto the weir's string.
      {"sound_plane_weir", "river_into_floodplain", floodplain, planeWeir("0 99.0\n14400 99.0\n", "downstream"), false,
       {}},
      {"plane_weir_crest_as_its_height", "river_into_floodplain", floodplain,
       planeWeir("0 2.0\n14400 2.0\n", "downstream"), false,
       {"Block-Warning in Block INNER_BOUNDARY", "The weir crest of the inner boundary on the strings 'weir_up' and "
        "'weir_down' (weir) never rises above 2 m (the file 'crest.txt'), below every node of its strings, the lowest "
        "at 98.65 m on the string 'weir_up' of the mesh './reach.2dm': the water passes over the bed there as if "
        "there were no weir.", "is it written as the weir's height over the bed (98.65 + 2 = 100.65 m)"}},
      {"plane_weir_series_of_three_columns", "river_into_floodplain", floodplain,
       planeWeir("0 99.0 20\n14400 99.0 20\n", "downstream"), false,
       {"The series file 'crest.txt' of the inner boundary on the strings 'weir_up' and 'weir_down' (weir) holds 3 "
        "columns, but the boundary reads only the first two, time and weir level"}},
      {"plane_outlet_on_the_weir_string", "river_into_floodplain", floodplain,
       planeWeir("0 99.0\n14400 99.0\n", "weir_down"), true,
       {"Block-Error in Block HYDRAULICS", "The boundary 'outlet' (hqrelation, string 'weir_down') lies on the string "
        "'weir_down', the second string of the inner boundary on the strings 'weir_up' and 'weir_down' (weir): the "
        "structure takes the sides of its strings each step, so that the boundary would let nothing pass there. The "
        "STRINGDEF 'downstream' along the rim of the mesh carries no BOUNDARY and no INNER_BOUNDARY, so its side of "
        "the mesh is a wall: is string_name = downstream meant?"}},
      {"two_couplings_on_one_interface", "river_into_floodplain", floodplain,
       [=](const std::string& folder) {
         // Doubles the COUPLING block of the command file in place. It is copied from the text
         // itself, so the row follows the example when its coupling changes.
         std::string text = readTextFile(folder + "/" + floodplain);
         // The end is searched from the block's beginning, so an earlier place with the same
         // braces is not taken. It is the brace that closes COUPLINGS, and the copy goes in before
         // it.
         const std::size_t from = text.find("      COUPLING {"), to = text.find("   }\n}", from);
         // Without a COUPLING block `from` is npos and the assertion fails, before substr could
         // throw.
         ASSERT_LT(from, to);
         // substr makes a copy before insert changes the text, so taking the piece from the same
         // string does no harm.
         text.insert(to, text.substr(from, to - from));
         std::ofstream(folder + "/" + floodplain, std::ios::trunc) << text;
       },
       true,
       {"Block-Errors in Block COUPLING", "The upstream_interface 'river_end' of the HYDRAULICS block (the region "
        "'river') is coupled already: the COUPLING of type 'sequential' on line", "names it as its "
        "upstream_interface. An interface exchanges its values with one partner, and the run would keep only one of "
        "the two couplings without a word."}},
      {"series_of_dates", "river_beside_polder", polder,
       write("inflow.txt", "2024-05-01T00:00:00 20\n2024-05-01T04:00:00 20\n"), true,
       {"in file ./inflow.txt on line 1: '2024-05-01T00:00:00' is not a number. It is a date or a clock time: a "
        "series gives its times as numbers, in seconds from the start of the run (0 s), not as dates."}},
      {"negative_settling_velocity", "plane_morphodynamics", reach,
       in(reach, "               sink_velocity_type = vanrijn\n",
          "               sink_velocity_type = user_defined_settling_velocities\n"
          "               settling_velocities = ( -1 20 80 )\n"),
       true,
       {"Block-Error in Block PARAMETER", "The settling_velocities give the grain class 1 of 0.25 mm -1 mm/s: a "
        "settling velocity is the speed at which the grain sinks through still water, above 0 (after van Rijn 35.144 "
        "mm/s at a density of 2650 kg/m3).", "Is the sign or the value mistyped, or sink_velocity_type = vanrijn "
        "meant?"}},
      // Models that ran to a plainly wrong one without a word, ids that only the run refused,
      // and a message that named tags that do not exist.
      {"node_given_twice_in_a_cross_section", "docs_river", docsRiver,
       in("river.krg", "node_coords = ( (0,102.9),(5,99.9),(15,99.9),(20,102.9) )",
          "node_coords = ( (0,102.9),(5,99.9),(5,99.9),(15,99.9),(20,102.9) )"),
       false,
       {"Block-Warning in Block GEOMETRY", "The cross section 'CS2' (CROSS_SECTION on line 16 of the geometry file "
        "'./river.krg') gives the node (5, 99.9) twice: its nodes 2 and 3 of node_coords stand at one position and one "
        "elevation. The slice between them has neither width nor height, and every slice after it is counted one on",
        "is a node given twice?"}},
      {"plane_initial_levels_written_as_depths", "river_into_floodplain", floodplain,
       in(floodplain, "            h = ( 0.7 0 )", "            wse = ( 0.7 0 )"), false,
       {"Block-Warning in Block INITIAL", "The INITIAL wse of the index 1, 0.7 m, lies below the bed at every node of "
        "its cells (98.35 to 98.95 m in the mesh file './reach.2dm'): they start dry.", "is the depth over the bed "
        "meant (h = 0.7 in place of wse)?"}},
      {"plane_source_on_a_material_the_mesh_lacks", "river_beside_polder", polder, polderPump("3"), true,
       {"Block-Error in Block EXTERNAL_SOURCE", "The EXTERNAL_SOURCE 'pump' (source_discharge) acts on the cells of its "
        "index = ( 3 ), but the mesh file './polder.2dm' has no cell of the material index 3 (its cells have the "
        "material index 1): the source would reach no cell, and its water would never enter the region."}},
      {"plane_source_on_one_material_the_mesh_lacks", "river_beside_polder", polder, polderPump("1 3"), false,
       {"Block-Warning in Block EXTERNAL_SOURCE", "acts on the cells of its index = ( 1 3 ), but the mesh file "
        "'./polder.2dm' has no cell of the material index 3 (its cells have the material index 1): its water enters "
        "only the cells of the others. Is another material index meant?"}},
      {"sound_plane_source", "river_beside_polder", polder, polderPump("1"), false, {}},
      {"gate_controller_starting_above_the_water_below_the_banks", "chain_flood_wave", wave,
       gateControlled("start_value = 99.2", "start_value = 101.0"), false,
       {"Block-Warning in Block MANIPULATED_VARIABLE", "start_value = 101 m lies 1.1 m above the water of 'CS40' at the "
        "start, the INITIAL WSE_out = 99.9 m where the backwater curve starts, upstream of the gate, so the gate does "
        "not touch the water", "is a start_value below 99.9 m meant?"}},
      {"hydrograph_in_minutes", "river_beside_polder", polder, write("inflow.txt", "0 20\n30 20\n90 130\n210 20\n240 20\n"),
       false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) ends at t = 240 s, but the "
        "region runs to total_run_time = 14400 s", "Series times are seconds; are they written in minutes? Read in "
        "minutes, the series would end at t = 14400 s."}},
      {"monitor_on_a_cross_section_not_in_the_chain", "river_beside_polder", polder,
       in(polder, "cross_sections = ( CS20 )", "cross_sections = ( CS21 )"), true,
       {"Block-Error in Block SPECIAL_OUTPUT", "The monitor names the cross section 'CS21' in its cross_sections, which "
        "is not in the cross_section_order of the GEOMETRY block (it runs from 'CS00' to 'CS20'): the run would stop "
        "at its start"}},
      {"element_history_of_a_cell_the_mesh_lacks", "river_beside_polder", polder, polderHistory("12 99999"), true,
       {"Block-Error in Block SPECIAL_OUTPUT", "The element_history names the cell 99999 in its element_ids, which the "
        "mesh file './polder.2dm' lacks (its 500 cells are numbered from 1 to 500): the run would stop at its start."}},
      {"sound_element_history", "river_beside_polder", polder, polderHistory("12 500"), false, {}},
      {"weir_without_its_level", "docs_river", docsRiver,
       in(docsRiver, docsOutlet,
          "            name = outlet\n            type = weir\n            string = downstream\n"
          "            width = 10.0\n"),
       true,
       {"Block-Error in Block BOUNDARY", "There is neither a weir_level, nor a weir_level_file nor a controller "
        "defining the weir level."}},
      // Meshes: a card the plane's reader does not know, which it dropped (a hole), and an element
      // moved onto other nodes, which the plane took (the pond's 100 m2 counted 112.5 m2), now
      // refused; the valley of the plane weir with a pipe onto its dry floodplain below the weir,
      // whose h-Q outlet the water reaches over part of its string first, runs to its end.
      {"sound_plane_weir_example", "plane_weir", valley, none, false, {}},
      {"mesh_card_spoilt", "pond_over_soil", pond, in("pond.2dm", "E3T 7 5 8 9 ", "XE3T 7 5 8 9 "), true,
       {"Block-Error in Block GEOMETRY", "unknown card 'XE3T' (mesh file <./pond.2dm>, line 9)"}},
      {"mesh_element_moved_onto_other_nodes", "pond_over_soil", pond, in("pond.2dm", "E3T 8 5 9 6 ", "E3T 8 8 9 1 "),
       true,
       {"Block-Error in Block GEOMETRY", "The mesh file './pond.2dm': the elements 7 and 8 overlap: both lie on the "
        "same side of their common side from node 8 to node 9, so the mesh holds the area they share twice."}},
      {"valley_with_a_pipe_onto_its_floodplain", "plane_weir", valley, valleyWithAPipe, false, {},
       expectTheOutletWithinNormalFlowOfItsWetPart},
  };
  // For each row: fresh inputs, the damage, converter and setup with their expected result, then
  // the texts that must be absent, and the simulation where the row asks for it. As nothing in the
  // loop is fatal, one run of the case shows the failures of each row.
  for (const Row& row : rows) {
    const std::string folder = rowFolder(row.example, row.name);
    row.damage(folder);
    // Does the common checks and returns the messages, so that the programs need not be started a
    // second time for the checks below.
    const SetUpRun result = expectRefusedOrPassed(row.name, folder, row.krc, row.refused, row.texts);
    // Empty for most rows. The whole message is searched, that of the converter and that of the
    // setup.
    for (const std::string& text : row.absent)
      EXPECT_EQ(result.err.find(text), std::string::npos) << row.name << ": " << text << "\n" << result.err;
    // Two kinds of row have to be silent: those without texts and those whose name begins with
    // "sound". The second condition is for sound_reach, which expects one text and must still give
    // none of the other warnings.
    if (row.texts.empty() || std::string(row.name).rfind("sound", 0) == 0)
      for (const char* warning : newWarnings) {
        // A warning that the row itself expects is excepted. Only the row's first text is looked
        // at: in sound_reach it contains "lies outside the grain sizes", so that entry of the list
        // is passed over and the others still have to be absent.
        const bool expected = !row.texts.empty() && row.texts.front().find(warning) != std::string::npos;
        if (!expected) {
          EXPECT_EQ(result.err.find(warning), std::string::npos) << row.name << ": " << warning;
        }
      }
    // Most rows end with the setup. A simulation takes far longer, so it is run only for models
    // whose results say something that the messages cannot.
    if (row.ran) {
      const ProcessResult ran = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
      EXPECT_EQ(ran.exitCode, 0) << row.name << "\n" << ran.err;
      // The check reads result files, which may be missing after a failed run. It is left out
      // then, so that the exit code stays the one failure reported.
      if (ran.exitCode == 0) row.ran(folder);
    }
  }
}

// -o into a folder that does not exist: the setup and the simulation of a model with a plane (whose
// results are linked into the results file at the end of the run) stop at their start, naming the
// folder, and leave nothing behind.
TEST_F(MultiDomainChecks, AnOutputIntoAFolderThatDoesNotExistIsRefusedAtTheStart) {
  // The example has a river and a plane. The plane matters, as its results are linked into the
  // results file, and a missing folder would otherwise show only when the run has been computed.
  const std::string folder = rowFolder("river_into_floodplain", "no_folder");
  const std::string json = "river_into_floodplain.json";
  // The first entry of `arguments` is the program itself, the rest is handed to it. Setup and
  // simulation can thus share the loop although their options differ.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {{"KRv4_setup", json, "-o", "nowhere/setup.h5"},
       "The model-definition file 'nowhere/setup.h5' (-o) cannot be written: its folder 'nowhere' does not exist "
       "(looked for at '" + folder + "/nowhere'). Please create the folder first"},
      {{"KRv4_simulation", "simulation.json", "setup.h5", "-n", "1", "-o", "nowhere/results.h5"},
       "The results file 'nowhere/results.h5' (-o) cannot be written: its folder 'nowhere' does not exist (looked "
       "for at '" + folder + "/nowhere')."},
  };
  // Writes a sound setup.h5 into the row's folder. The simulation in the second row reads it, so
  // that the folder behind -o is the only thing wrong there.
  ASSERT_EQ(convertAndSetUp(folder, "river_into_floodplain.krc").setup, 0);
  for (const auto& row : rows) {
    // The program's name is taken off the list and the vector of its arguments built from the
    // rest, from the second entry to the end.
    const ProcessResult ran =
        run(folder, row.arguments.front(), {row.arguments.begin() + 1, row.arguments.end()});
    // Not fatal, so that the simulation is tried even when the setup's row has failed.
    EXPECT_EQ(ran.exitCode, 1) << ran.err;
    EXPECT_NE(unwrapped(ran.err).find(row.message), std::string::npos) << unwrapped(ran.err);
  }
  // Neither program may create the folder by itself: a mistyped path would then collect results
  // where nobody looks for them.
  EXPECT_FALSE(fs::exists(folder + "/nowhere"));
  // The plane writes this restart file during a run. Its absence shows that the simulation stopped
  // before computing, not at the end when it would have opened its results file.
  EXPECT_FALSE(fs::exists(folder + "/floodplain_restart.h5")) << "the run did not start";
}

// continue_krc.py run from another folder than those of the earlier run and of the command file it
// writes: the restarts are named as seen from the new file, and the continued run finds them.
TEST_F(MultiDomainChecks, AContinuedCommandFileWrittenFromAnotherFolderFindsItsRestarts) {
  // The same name is used in both folders, so the paths "earlier/" and "later/" alone tell the two
  // command files apart.
  const std::string krc = "river_beside_polder.krc";
  const std::string earlier = rowFolder("river_beside_polder", "earlier");
  // Each total_run_time is shortened, for the river as for the polder, so that both regions end at
  // 1800 s and leave restarts of the same time to continue from.
  replaceIn(earlier + "/" + krc, "total_run_time = 14400", "total_run_time = 1800", true);
  ASSERT_EQ(convertAndSetUp(earlier, krc).setup, 0);
  // Writes river_restart_1800.dat and polder_restart.h5, the two files that the continued command
  // file has to name.
  ASSERT_EQ(run(earlier, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"}).exitCode, 0);
  // Brings geometry, mesh, series and simulation.json to the second folder. Its own copy of the
  // command file is replaced by the one that continue_krc.py writes.
  const std::string later = rowFolder("river_beside_polder", "later");
  // The working folder is the one above both runs. Seen from there a restart is
  // earlier/river_restart_1800.dat, seen from the new command file
  // ../earlier/river_restart_1800.dat; a tool that wrote the first form would give a file that
  // does not work.
  const ProcessResult written =
      run(korv::testing::testFolder(), "/usr/bin/python3",
          {examples + "/tools/continue_krc.py", "earlier/" + krc, "earlier", "1800", "later/" + krc});
  // Fatal, because the folder still holds the example's own command file: it would convert without
  // a fault and start from 0 s.
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string text = readTextFile(later + "/" + krc);
  // The line break behind each name makes sure that the line ends there. The river has a restart
  // file for each time, the polder a single one, hence no time in its name.
  for (const char* path : {"file = ../earlier/river_restart_1800.dat\n", "file = ../earlier/polder_restart.h5\n"})
    EXPECT_NE(text.find(path), std::string::npos) << path << "\n" << text;
  // The written file still ends at the earlier run's 1800 s, where the continued run starts. It
  // needs a later end to have anything to compute.
  replaceIn(later + "/" + krc, "total_run_time = 1800", "total_run_time = 3600", true);
  const SetUpRun setUp = convertAndSetUp(later, krc);
  // The setup reads the restart files when it checks whether they fit the geometry, so a wrong
  // path shows here already, before the simulation.
  ASSERT_EQ(setUp.setup, 0) << setUp.err;
  const ProcessResult ran = run(later, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  // The river's restart at 3600 s, the new end. Its name carries the absolute time, so it also
  // shows that the run went on from 1800 s and did not count from 0 again.
  EXPECT_TRUE(fs::exists(later + "/river_restart_3600.dat"));
}

// A river continued from its restart of 60 s (start_time -1: the restart's time) beside a
// floodplain that starts at 0 s: the run is refused naming both regions and their times.
TEST_F(MultiDomainChecks, RegionsThatStartAtDifferentTimesAreNamedWithTheirTimes) {
  // This folder holds the model that is to be refused; the one below it only supplies the restart.
  const std::string folder = rowFolder("river_into_floodplain", "different_starts");
  // A second copy of the same example, unchanged but for its run time, so the restart fits the
  // geometry and the times are the only thing left to disagree.
  const std::string written = rowFolder("river_into_floodplain", "different_starts_written");
  // 60 s in each region. This is the time that the river's restart carries and that the expected
  // message names.
  replaceIn(written + "/river_into_floodplain.krc", "total_run_time = 14400", "total_run_time = 60", true);
  ASSERT_EQ(convertAndSetUp(written, "river_into_floodplain.krc").setup, 0);
  ASSERT_EQ(run(written, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"}).exitCode, 0);
  // Only the river is changed to continue; the floodplain keeps its own INITIAL block and with it
  // the start at 0 s. The full path is used, as the restart lies in the other folder.
  replaceIn(folder + "/river_into_floodplain.krc",
            "            type = backwater\n            q_out = 20.0\n            WSE_out = 99.65\n",
            "            type = continue\n            file = " + written + "/river_restart_60.dat\n");
  // Without `every`, so that only the first place is changed and the other region gets no
  // start_time.
  replaceIn(folder + "/river_into_floodplain.krc", "         CFL = 0.9\n",
            "         CFL = 0.9\n         start_time = -1\n");
  // Converter and setup accept the model: the different starts are found by the simulation, when
  // it brings the regions together.
  ASSERT_EQ(convertAndSetUp(folder, "river_into_floodplain.krc").setup, 0);
  const ProcessResult ran = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  // Refused with exit code 1. The three texts below are searched separately, so the order in which
  // the regions are listed does not matter.
  EXPECT_EQ(ran.exitCode, 1);
  const std::string err = unwrapped(ran.err);
  for (const char* text : {"The subdomains have different initial simulation times! They start at: ",
                           "the region 'river' at 60 s", "the region 'floodplain' at 0 s"})
    EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << ran.err;
}

}  // namespace
