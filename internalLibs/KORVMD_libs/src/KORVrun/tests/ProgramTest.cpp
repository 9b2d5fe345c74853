// The multi-domain simulation program, directly and through the front 'simulation', on runfiles
// the test writes: what each faulty model prints and its exit code.
#include "DomainTestSupport.h"
#include "MorphologyTestSupport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "KorvException.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using korv::testing::ProcessResult;

// The tests start these two programs as child processes, so both must have been built into
// KORV_BIN_DIR before the tests run.
const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";
const std::string front = std::string(KORV_BIN_DIR) + "/KRv4_simulation";

// Each test gets a folder with a minimal sim.json, writes its model into run.h5 there and starts a
// program with that folder as working folder. The tests judge the run from outside, by its exit
// code, its two streams and the files it leaves.
class MultiDomainProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a child process opens it.
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  // The runfile holding the model text; its path.
  std::string runfile(const std::string& model) const {
    const std::string path = folder + "/run.h5";
    // The path is the same on every call and the file is truncated, so a test that loops over
    // models replaces the previous one each time. A path kept from an earlier call then leads to
    // the newest model.
    h5io::writeString(h5io::openFile(path, h5io::Truncate), ".config/model", model);
    return path;
  }

  // Writes the runfile anew and appends the extra arguments after the fixed ones: with {"-o",
  // "./run.h5"} the worker gets -f, -r and then -o. Tests that need another runfile, or none at
  // all, call runProcess themselves.
  ProcessResult runWorker(const std::string& model, std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments{"-f", folder + "/sim.json", "-r", runfile(model)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return korv::testing::runProcess(worker, arguments, folder, inFolder());
  }

  korv::testing::ProcessOptions inFolder() const {
    korv::testing::ProcessOptions options;
    // Relative names on the command line, such as ./run.h5 or elsewhere.h5, are resolved against
    // this folder.
    options.workingFolder = folder;
    return options;
  }

  std::string folder;
};

// Wraps a domain in the members a readable model needs. A test for a missing name erases
// simulation_name afterwards.
json model(const json& domain) {
  return {{"SETUP", {{"simulation_name", "reach"}, {"KORVMD", domain}}}};
}

TEST_F(MultiDomainProgram, FaultyModelsEndWithTheirMessage) {
  const json soil = {{"KORVSUB", {Korvella::test::subsurfaceRegion("soil")}}};
  json unnamed = model(soil);
  unnamed["SETUP"].erase("simulation_name");
  json twice =
      model({{"KORVSUB",
              {Korvella::test::subsurfaceRegion("s"), Korvella::test::subsurfaceRegion("s")}}});
  // Several messages start with the quote that closes the file name, so the path of the test
  // folder stays out of the comparison. The messages are searched for as fragments and need not be
  // the whole error stream.
  const struct {
    std::string model;
    std::string message;  // on the error stream
  } cases[] = {
      {R"({"SETUP": {"KORVHPC": {"KORVPLANE_2D": {}}}})",
       " -> The runfile does not define a KORVMD domain model.\n"},
      {unnamed.dump(), "' cannot be read at /SETUP/simulation_name (error 0): "},
      {model({{"FOO", json::object()}}).dump(),
       "' cannot be read at /SETUP/KORVMD/FOO (error 1): Block named 'FOO' is not a valid block "
       "name within block 'DOMAIN'."},
      {model({{"PHYSICAL_PROPERTIES", {{"viscosity", 0}}}, {"KORVSUB", soil["KORVSUB"]}}).dump(),
       "' cannot be read at /SETUP/KORVMD/PHYSICAL_PROPERTIES/viscosity (error 10): Value '0' is "
       "not in range x > 0"},
      {"{\"SETUP\": ", "' cannot be read (error 0): [json.exception.parse_error.101]"},
      {twice.dump(), "\nERROR -> Your input has errors.\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runWorker(c.model);
    EXPECT_EQ(result.exitCode, 1) << c.model;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("unhandled exception"), std::string::npos) << result.err;
  }
  // The row for this model only looks for the closing line that input errors share. This second
  // run checks that the repeated region name itself is reported.
  const ProcessResult duplicate = runWorker(twice.dump());
  EXPECT_NE(duplicate.err.find("Region name 's' of KORVSUB block nr. 1 is already used."),
            std::string::npos)
      << duplicate.err;
}

// An error of the run ends it as the engine shows errors: "ERROR -> " and the text on the error
// stream, the stop line on the output stream, exit code 1; the program's own checks before the
// run keep the frame's lines.
TEST_F(MultiDomainProgram, AnErrorOfTheRunEndsWithTheEngineErrorLines) {
  // Two external regions with the same name are refused with the input, while the chain is valid
  // input that fails later, in the set-up, once its geometry file is missing.
  const json twoNamedA = model({{"KORV_EXTERN", {{{"region_name", "A"}}, {{"region_name", "A"}}}}});
  const json chain = model({{"KORVCHAIN_1D", {Korvella::test::chainRegion("reach")}}});
  const struct {
    const char* what;
    json model;
    std::vector<std::string> extra;
    std::string error;  // on the error stream
    bool engine;        // else the frame's form
  } cases[] = {
      {"input", twoNamedA, {}, "\nERROR -> Your input has errors.\n", true},
      {"set-up", chain, {}, "\nERROR -> ", true},
      {"results file is the runfile", chain, {"-o", "./run.h5"},
       " -> The results file './run.h5' (-o) is the runfile '", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.model.dump();
    // This runs before every case, and std::filesystem::remove returns false for a file that is
    // already gone instead of throwing, so the later passes do no harm.
    std::filesystem::remove(folder + "/reach.krg");  // the chain's geometry: gone
    const ProcessResult result = runWorker(text, c.extra);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    const std::string stopLine = "Simulation stopped due to error(s).\n";
    // The length is checked first because the subtraction is unsigned: with an output shorter than
    // the stop line it would wrap to a huge position, and compare would throw std::out_of_range.
    const bool stopped = result.out.size() >= stopLine.size() &&
                         result.out.compare(result.out.size() - stopLine.size(), stopLine.size(), stopLine) == 0;
    EXPECT_EQ(stopped, c.engine) << result.out;
    // The two forms exclude each other. An engine error has the stop line and no killedText; a
    // refusal by the frame has killedText and no stop line. Comparing both facts with the one flag
    // covers both directions.
    EXPECT_EQ(result.err.find(korv::killedText) == std::string::npos, c.engine) << result.err;
  }
}

// Asked for a results file that only planes write, each model hears what its regions write.
TEST_F(MultiDomainProgram, AModelWithoutAPlaneSaysWhatItWritesInsteadOfTheResultsFile) {
  const struct {
    json domain;
    const char* said;
    const char* unsaid;
  } cases[] = {
      {{{"KORVSUB", {Korvella::test::subsurfaceRegion("soil")}}},
       "its subsurface regions write the files of their OUTPUT blocks", "river chains"},
      {{{"KORVCHAIN_1D", {Korvella::test::chainRegion("reach")}}},
       "its river chains write their results as text files", "subsurface"},
  };
  for (const auto& c : cases) {
    // Asking for a results file that will not be written is only a warning, so the run still has
    // to end with exit code 0.
    const ProcessResult result = runWorker(model(c.domain).dump(), {"-o", "elsewhere.h5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The program breaks long messages over several lines. They are joined again here, since the
    // sentence searched for below could otherwise be cut by a line break.
    const std::string err = Korvella::test::unwrapped(result.err);
    EXPECT_NE(err.find("WARNING -> The results file 'elsewhere.h5' (-o) is not written: the model "
                       "has no KORVPLANE_2D region, and " + std::string(c.said)),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find(c.unsaid), std::string::npos) << err;
  }
}

// A runfile that is missing or no HDF5 file is named in the failure, one without a model the
// dataset it lacks: bad input, not a fault of the program.
TEST_F(MultiDomainProgram, ARunfileThatCannotBeReadIsNamed) {
  // This is a valid HDF5 file with a dataset of another name, so opening it succeeds and the
  // failure comes from reading .config/model.
  h5io::writeString(h5io::openFile(folder + "/nomodel.h5", h5io::Truncate), "other", "text");
  std::ofstream(folder + "/text.h5") << "not HDF5\n";
  const struct {
    std::string runfile;
    std::string message;  // the whole error stream
  } cases[] = {
      {folder + "/missing.h5", " -> Opening the HDF5 file at '" + folder + "/missing.h5' failed.\n"},
      {folder + "/text.h5", " -> Opening the HDF5 file at '" + folder + "/text.h5' failed.\n"},
      {folder + "/nomodel.h5", " -> Reading the model definition from file failed: Reading from the HDF5 dataset "
       "'.config/model' of the file '" + folder + "/nomodel.h5' failed.\n"},
  };
  for (const auto& c : cases) {
    // The worker is started directly because runWorker would write a proper runfile of its own.
    const ProcessResult result =
        korv::testing::runProcess(worker, {"-f", folder + "/sim.json", "-r", c.runfile}, folder, inFolder());
    EXPECT_EQ(result.exitCode, 1) << c.runfile;
    // The whole stream is compared, so a further line, such as a second report of the same
    // failure, would fail the test.
    EXPECT_EQ(result.err, c.message + " -> ... unfortunately KORVELLA is killed!\n") << c.runfile;
  }
}

TEST_F(MultiDomainProgram, TheRunfileIsNeverTheResultsFile) {
  const std::string path =
      runfile(model({{"KORVSUB", {Korvella::test::subsurfaceRegion("s")}}}).dump());
  // The same file is spelt in two ways, by its path in the test folder and as ./run.h5, so
  // comparing the two arguments as text would not notice the clash. The model has no plane, for
  // which -o alone only brings a warning; here the run has to be refused.
  const ProcessResult result = korv::testing::runProcess(
      worker, {"-f", folder + "/sim.json", "-r", path, "-o", "./run.h5"}, folder, inFolder());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("' (-o) is the runfile '"), std::string::npos) << result.err;
}

// A river chain whose morphology does not validate stops before the run: its message, the
// failure exit code, and no results file.
TEST_F(MultiDomainProgram, AFaultyMorphologyStopsBeforeTheRun) {
  json morphology = Korvella::test::oneClassMorphology();
  // The morphology has one grain class, and the formula wu needs at least two. Everything else
  // stays as in the helper's model, so this is the one change that can cause the refusal.
  morphology["BEDLOAD"]["FORMULA"]["bedload_formula"] = "wu";
  json chain = Korvella::test::chainRegion("reach");
  chain["MORPHOLOGY"] = morphology;
  const ProcessResult result =
      runWorker(model({{"KORVCHAIN_1D", {chain}}}).dump(), {"-o", folder + "/results.h5"});
  EXPECT_EQ(result.exitCode, 1);
  const std::string err = Korvella::test::unwrapped(result.err);
  EXPECT_NE(err.find("'diameters' in GRAIN_CLASS block has less than two grain classes defined, "
                     "which is not compatible with the multi-grain bedload formula 'wu'."),
            std::string::npos)
      << result.err;
  EXPECT_NE(err.find("ERROR -> Your input has errors."), std::string::npos) << result.err;
  // Refused with the input, before the Domain builds its sub-domains.
  EXPECT_EQ(err.find("sub-domains are not available"), std::string::npos) << result.err;
  // Opening for reading fails if the file does not exist, which shows that the run stopped before
  // creating it.
  EXPECT_FALSE(std::ifstream(folder + "/results.h5").good());
}

// The front starts the worker; the thread count reaches the engine, which runs the plane region.
TEST_F(MultiDomainProgram, TheFrontStartsTheWorkerWhichRunsAPlaneRegion) {
  const std::string path =
      runfile(model({{"KORVPLANE_2D", {Korvella::test::planeRegion("reach")}}}).dump());
  // The front takes both files by position and the thread count as -n, unlike the worker with its
  // -f and -r. The engine's line about 4 threads therefore shows that the count was passed on.
  const ProcessResult result =
      korv::testing::runProcess(front, {folder + "/sim.json", path, "-n", "4"}, folder, inFolder());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("-> OpenMP: Computation is executed in parallel using 4 threads"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("-> Domain: Finished simulation."), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("network communication"), std::string::npos);
}

// The checks of the three controller blocks reach the user through the validation summary; a
// controller that passes them lets the river run to its end.
TEST_F(MultiDomainProgram, ControllerBlocksShowTheirMessages) {
  json reach = Korvella::test::chainRegion("reach");
  // Controllers address a boundary as region.name, so the two boundaries get names here:
  // reach.weir below means the second one.
  reach["HYDRAULICS"]["BOUNDARY"][0]["name"] = "inflow";
  reach["HYDRAULICS"]["BOUNDARY"][1]["name"] = "weir";
  // Builds a valid controller with one monitored and one manipulated variable. The output step of
  // 60 avoids the warning that a step of 0 brings, so each row adds just its own fault.
  const auto controller = [](const std::string& name, const json& monitored,
                             const json& manipulated) {
    return json{{"name", name},
                {"type", "PID"},
                {"output", "yes"},
                {"output_time_step", 60},
                {"MONITORED_VARIABLE", {monitored}},
                {"MANIPULATED_VARIABLE", {manipulated}}};
  };
  // The tag crest ties the three coefficients to the manipulated variable of that name. The row
  // that changes the tag to gate breaks this link and is refused.
  const json level = {{"name", "wl"},
                      {"type", "wse"},
                      {"position", "reach.CS1"},
                      {"coefficients", {{{"tag", "crest"}, {"list", {-1.5, -0.05, -5.0}}}}}};
  const json crest = {{"name", "crest"}, {"position", "reach.weir"}, {"start_value", 501.5}};
  // The block is taken by value, so level and crest stay unchanged for the rows that follow.
  // update replaces or adds whole top-level members and does not merge nested ones: new
  // coefficients take the place of the old list entirely.
  const auto with = [](json block, const json& changes) {
    block.update(changes);
    return block;
  };
  const struct {
    json controllers;
    std::string message;  // on the error stream
    // Most rows are refused, so 1 is the default; the rows whose run reaches its end give 0
    // themselves, among them the one that only draws a warning.
    int exitCode = 1;
  } cases[] = {
      {{controller("c", level, crest)}, "", 0},
      {{with(controller("c", level, crest), {{"type", "pid"}})},
       "Expression 'pid' is not a valid value for tag 'type'. Allowed values are 'PID', 'HID'"},
      {{with(controller("c", level, crest), {{"output_time_step", 0}})},
       "The output_time_step for controller output is set to 0 (or not defined). This may lead "
       "to large output files.",
       0},
      {{controller("c", level, crest), controller("d", level, crest)},
       "Boundary condition 'reach.weir' is already controlled by another controller."},
      {{controller("c", with(level, {{"position", "reach.CS9"}}), crest)},
       "Cross section 'CS9' does not exist."},
      {{controller("c", with(level, {{"position", "soil.CS1"}}), crest)},
       "There is no region named 'soil'."},
      {{controller("c", with(level, {{"coefficients", {{{"tag", "gate"}, {"list", {1}}}}}}),
                   crest)},
       "The mapped coefficients nr. 1 point to an non-existing manipulated variable 'gate'"},
      {{controller("c", with(level, {{"root_value_type", "discharge_series"}}), crest)},
       "Tag 'root_value_series_file' is mandatory but missing."},
      {{controller("c", level, with(crest, {{"range", {505, 500}}}))},
       "Invalid range as min > max"},
      {{controller("c", level, with(crest, {{"position", "reach.gate"}}))},
       "Boundary, inner boundary or source 'gate' does not exist in region reach."},
      {{controller("c", level, with(crest, {{"position", "soil.weir"}}))},
       "Region 'soil' is not a valid region name. Please use the <regionname>.<identifier> "
       "syntax to define it properly"},
  };
  for (const auto& c : cases) {
    // json keeps its keys in byte order, so CONTROLLER stands before KORVCHAIN_1D in the stored
    // model although it is listed second here. The controllers' references to reach have to
    // resolve all the same.
    const ProcessResult result =
        runWorker(model({{"KORVCHAIN_1D", {reach}}, {"CONTROLLER", c.controllers}}).dump());
    EXPECT_EQ(result.exitCode, c.exitCode) << c.controllers << "\n" << result.err;
    const std::string err = Korvella::test::unwrapped(result.err);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.message << "\n" << err;
  }
}

}  // namespace
