// The multi-domain simulation program, directly and through the front 'simulation', on runfiles
// the test writes: what each faulty model prints and its exit code.
#include "DomainTestSupport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using korv::testing::ProcessResult;

const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";
const std::string front = std::string(KORV_BIN_DIR) + "/KRv4_simulation";

class MultiDomainProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  // The runfile holding the model text; its path.
  std::string runfile(const std::string& model) const {
    const std::string path = folder + "/run.h5";
    h5io::writeString(h5io::openFile(path, h5io::Truncate), ".config/model", model);
    return path;
  }

  ProcessResult runWorker(const std::string& model, std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments{"-f", folder + "/sim.json", "-r", runfile(model)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return korv::testing::runProcess(worker, arguments, folder, inFolder());
  }

  korv::testing::ProcessOptions inFolder() const {
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    return options;
  }

  std::string folder;
};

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
       "not in range x &gt; 0"},
      {"{\"SETUP\": ", "' cannot be read (error 0): [json.exception.parse_error.101]"},
      {twice.dump(), "ERROR -> Your input has errors."},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runWorker(c.model);
    EXPECT_EQ(result.exitCode, 1) << c.model;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("unhandled exception"), std::string::npos) << result.err;
  }
  const ProcessResult duplicate = runWorker(twice.dump());
  EXPECT_NE(duplicate.err.find("Region name 's' of KORVSUB block nr. 1 is already used."),
            std::string::npos)
      << duplicate.err;
  EXPECT_NE(duplicate.out.find("Simulation stopped due to error(s)."), std::string::npos);
}

TEST_F(MultiDomainProgram, TheRunfileIsNeverTheResultsFile) {
  const std::string path =
      runfile(model({{"KORVSUB", {Korvella::test::subsurfaceRegion("s")}}}).dump());
  const ProcessResult result = korv::testing::runProcess(
      worker, {"-f", folder + "/sim.json", "-r", path, "-o", "./run.h5"}, folder, inFolder());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("' (-o) is the runfile '"), std::string::npos) << result.err;
}

// The front starts the worker; the thread count reaches the engine before the region that
// this build cannot run is refused.
TEST_F(MultiDomainProgram, TheFrontStartsTheWorkerWhichRefusesAChainRegion) {
  const std::string path =
      runfile(model({{"KORVCHAIN_1D", {Korvella::test::chainRegion("reach")}}}).dump());
  const ProcessResult result =
      korv::testing::runProcess(front, {folder + "/sim.json", path, "-n", "4"}, folder, inFolder());
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const std::size_t threads =
      result.out.find("-> OpenMP: Computation is executed in parallel using 4 threads");
  const std::size_t stopped = result.out.find("Simulation stopped due to error(s).");
  EXPECT_NE(threads, std::string::npos) << result.out;
  EXPECT_LT(threads, stopped);
  EXPECT_NE(Korvella::test::unwrapped(result.err)
                .find("ERROR -> KORVCHAIN_1D sub-domains are not available in this build: "
                      "the region 'reach' cannot be run."),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.find("network communication"), std::string::npos);
}

// The checks of the controller blocks reach the user through the validation summary.
TEST_F(MultiDomainProgram, ControllerBlocksShowTheirMessages) {
  const json controller = {
      {"name", "c"},
      {"type", "PID"},
      {"output_time_step", 10},
      {"MONITORED_VARIABLE",
       {{{"name", "wl"},
         {"type", "wse"},
         {"position", "soil.cs1"},
         {"coefficients", {{{"tag", "gate"}, {"list", {1, 2, 3}}}}}}}},
      {"MANIPULATED_VARIABLE",
       {{{"name", "weir"}, {"position", "soil.weir1"}, {"start_value", 1}, {"range", {2, 1}}}}}};
  const ProcessResult result = runWorker(
      model({{"KORVSUB", {{{"region_name", "soil"}}}}, {"CONTROLLER", {controller}}}).dump());
  EXPECT_EQ(result.exitCode, 1);
  const std::string err = Korvella::test::unwrapped(result.err);
  for (const char* message :
       {"There is no region named 'soil'.",
        "The mapped coefficients nr. 1 point to an non-existing manipulated variable 'gate'",
        "Invalid range as min > max",
        "Region 'soil' is not a valid region name. Please use the <regionname>.<identifier> "
        "syntax to define it properly",
        "ERROR -> Your input has errors."})
    EXPECT_NE(err.find(message), std::string::npos) << message << "\n" << err;
}

}  // namespace
