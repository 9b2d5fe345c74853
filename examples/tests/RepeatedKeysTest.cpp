// A key given twice in one object of a JSON file ("default_friction": 0.03, then 0.3) would keep
// one of the two values without a word. Every JSON file the programs read is refused for it,
// through the programs a user starts, naming the file, the object and the key: the 2D model's
// command file, simulation and results configurations, and the multi-domain road's command
// file and configurations.
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::readTextFile;
using korv::testing::replaceInFile;

const std::string bin = KORV_BIN_DIR;

TEST(RepeatedKeys, EveryJsonFileOfThe2DAndTheMultiDomainRoadIsRefused) {
  struct Row {
    const char* name;
    const char* source;  // the file below the checkout, copied as `file`; empty: `from` is the text
    const char* file;
    const char* from;    // its text ...
    const char* to;      // ... with the key given twice
    std::vector<std::string> command;  // program and arguments
    const char* object;  // JSON pointer of the object
    const char* key;
  };
  const Row rows[] = {
      {"command_2d", "examples/river_reach/river_reach.json", "river_reach.json",
       R"("default_friction": 0.03,)", R"("default_friction": 0.03, "default_friction": 0.3,)",
       {"KRv4_setup", "river_reach.json"}, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION",
       "default_friction"},
      {"simulation_2d", "examples/river_reach/simulation.json", "simulation.json", R"("TIME": {)",
       R"("TIME": {"end": 10, )", {"KRv4_KORVHPC_omp", "-f", "simulation.json", "-r", "setup.h5"},
       "/SIMULATION/TIME", "end"},
      {"results_2d", "examples/river_reach/results.json", "results.json", R"("RESULTS": {)",
       R"("RESULTS": {"EXPORT": [], )", {"KRv4_KORVHPC_results", "-f", "results.json", "-r", "results.h5"},
       "/RESULTS", "EXPORT"},
      {"command_md", "", "model.json", R"({"SETUP": {"simulation_name": "pond", "KORVMD": {}}})",
       R"("simulation_name": "pond", "simulation_name": "pond",)", {"KRv4_setup", "model.json"}, "/SETUP",
       "simulation_name"},
      {"simulation_md", "docs/examples/river/simulation.json", "simulation.json", R"("SIMULATION": {})",
       R"("SIMULATION": {}, "SIMULATION": {})", {"KRv4_KORVMD_omp", "-f", "simulation.json", "-r", "run.h5"},
       "", "SIMULATION"},
      {"results_md", "docs/examples/pond/results.json", "results.json", R"("RESULTS": {)",
       R"("RESULTS": {"EXPORT": [], )", {"KRv4_KORVMD_results", "-f", "results.json", "-r", "results.h5"},
       "/RESULTS", "EXPORT"},
  };
  for (const Row& row : rows) {
    const std::string folder = korv::testing::testFolder() + "/" + row.name;
    fs::create_directories(folder);
    const std::string path = folder + "/" + row.file;
    if (std::string(row.source).empty()) {
      std::string text = row.from;
      text.replace(text.find(R"("simulation_name": "pond",)"), 26, row.to);
      std::ofstream(path) << text;
    } else {
      fs::copy_file(std::string(KORV_SOURCE_DIR) + "/" + row.source, path);
      replaceInFile(path, row.from, row.to);
    }
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    std::vector<std::string> arguments(row.command.begin() + 1, row.command.end());
    const ProcessResult result =
        korv::testing::runProcess(bin + "/" + row.command.front(), arguments, folder, options);
    const std::string said = result.out + result.err;
    const std::string where = std::string(row.object).empty() ? "at the top" : row.object;
    EXPECT_EQ(result.exitCode, 1) << row.name << ": " << said;
    EXPECT_NE(said.find("Parsing the configuration file '" + std::string(row.file) +
                        "' failed: the key \"" + row.key + "\" is given twice in the object " + where),
              std::string::npos)
        << row.name << ": " << said;
    EXPECT_EQ(said.find("successfully processed"), std::string::npos) << row.name;
  }
}

}  // namespace
