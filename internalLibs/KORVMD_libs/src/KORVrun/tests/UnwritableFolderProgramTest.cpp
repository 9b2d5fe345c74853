// A run that cannot write its outputs changes none of the earlier ones: in a folder it may not
// write into (a river chain, a plane, a subsurface region) it ends at its start with exit 1
// naming the folder, the file it tried and the reason; with an earlier output it may not write
// (the result file of a chain) it ends so naming that file, before any of the others it had
// opened took the place of its earlier one; a run that fails later in its set-up leaves them too.
// Every file of the folder keeps its bytes and its time. The runs are an unprivileged user's
// (korv::testing::ProcessOptions::unprivileged): the tests run as root in CI, and root passes
// every permission.
#include "DomainTestSupport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using korv::testing::ProcessResult;

const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";

// Every file of the folder: its bytes and its modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> filesIn(const std::string& folder) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = {korv::testing::readTextFile(entry.path().string()),
                                                  fs::last_write_time(entry.path())};
  return files;
}

// The folder and its files handed to the unprivileged user (as root), or left to this one.
void handOver(const std::string& folder) {
  if (::geteuid() != 0) return;
  const uid_t user = korv::testing::unprivilegedUser;
  ASSERT_EQ(::chown(folder.c_str(), user, user), 0);
  for (const auto& entry : fs::directory_iterator(folder)) ASSERT_EQ(::chown(entry.path().c_str(), user, user), 0);
}

ProcessResult runIn(const std::string& folder, bool unprivileged) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  options.unprivileged = unprivileged;
  return korv::testing::runProcess(worker, {"-f", folder + "/sim.json", "-r", folder + "/run.h5"},
                                   fs::path(folder).parent_path().string(), options);
}

TEST(UnwritableFolderProgram, ARunThatCannotWriteItsOutputsEndsAtItsStartAndChangesNothing) {
  json chain = Korvella::test::chainRegion("river");
  chain["OUTPUT"]["restart_time_step"] = 600;
  chain["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "delta_v_water"}, {"output_time_step", 60}}};
  json plane = Korvella::test::planeRegion("reach");
  plane["OUTPUT"]["restart_time_step"] = 600;
  plane["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "balance"}, {"balance_values", {"water_volume"}}, {"output_time_step", 60}}};
  const struct {
    const char* kind;
    json region;
    const char* readOnly;  // an earlier output the second run may not write; none: only the folder
  } cases[] = {
      {"KORVCHAIN_1D", chain, "river_out.dat"},
      {"KORVPLANE_2D", plane, nullptr},
      {"KORVSUB", Korvella::test::subsurfaceRegion("soil"), nullptr},
  };
  for (const auto& c : cases) {
    const std::string folder = korv::testing::testFolder() + "/" + c.kind;
    fs::create_directories(folder);
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
    const json model = {{"SETUP", {{"simulation_name", "reach"}, {"KORVMD", {{c.kind, {c.region}}}}}}};
    h5io::writeString(h5io::openFile(folder + "/run.h5", h5io::Truncate), ".config/model", model.dump());
    ProcessResult result = runIn(folder, false);
    ASSERT_EQ(result.exitCode, 0) << c.kind << "\n" << result.err;
    handOver(folder);
    const auto earlier = filesIn(folder);
    ASSERT_GT(earlier.size(), 3u) << c.kind;

    // A folder closed to the user: (root could still write into it).
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0) {
      EXPECT_EQ(::access(folder.c_str(), W_OK), 0) << "root passes the folder's permissions";
    }
    result = runIn(folder, true);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result.exitCode, 1) << c.kind << "\n" << result.out << result.err;
    const std::string error = Korvella::test::unwrapped(result.err);
    EXPECT_NE(error.find("The folder '" + folder + "' that the run writes its outputs into does not take files (making "
                         "the file '" + folder + "/.korvella-probe."),
              std::string::npos)
        << c.kind << "\n" << result.err;
    EXPECT_NE(error.find("Permission denied): the run ends before it has changed any of them."), std::string::npos)
        << c.kind << "\n" << result.err;
    EXPECT_TRUE(filesIn(folder) == earlier) << c.kind << ": the folder changed";

    if (c.readOnly == nullptr) continue;
    const std::string readOnly = folder + "/" + c.readOnly;
    ::chmod(readOnly.c_str(), 0444);
    result = runIn(folder, true);
    EXPECT_EQ(result.exitCode, 1) << c.kind << "\n" << result.out << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err)
                  .find("Output file '" + std::string("./") + c.readOnly + "' could not be created (Permission denied)"),
              std::string::npos)
        << c.kind << "\n" << result.err;
    EXPECT_TRUE(filesIn(folder) == earlier) << c.kind << ": the folder changed";
  }
}

// A run that fails in its set-up, after its regions have written their outputs of the start (a
// second region of the kind without the coupling it needs), replaces none of the earlier
// outputs: the plane's shapefile set and binary Tecplot file, the chain's binary Tecplot files
// among them.
TEST(UnwritableFolderProgram, ARunThatFailsInItsSetUpReplacesNoneOfTheEarlierOutputs) {
  json plane = Korvella::test::planeRegion("reach");
  plane["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "node_centered"}, {"values", {"depth"}}, {"format", "shape"}, {"output_time_step", 600}},
      {{"type", "element_centered"}, {"values", {"depth"}}, {"format", "tecplot"}, {"binary", "yes"},
       {"output_time_step", 600}}};
  json chain = Korvella::test::chainRegion("river");
  chain["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "tecplot_all_bin"}, {"output_time_step", 600}},
      {{"type", "monitor"}, {"cross_sections", {"CS1"}}, {"geometry_bin", {"time"}}, {"output_time_step", 600}}};
  const struct {
    const char* kind;
    json region, second;
    std::vector<const char*> written;  // among the earlier outputs
  } cases[] = {
      {"KORVPLANE_2D", plane, Korvella::test::planeRegion("other"),
       {"reach_nds_depth.shp", "reach_nds_depth.shx", "reach_nds_depth.dbf", "reach_els_tecplot.plt"}},
      {"KORVCHAIN_1D", chain, Korvella::test::chainRegion("other"), {"riverTecBin.plt", "riverCS1tecBin.plt"}},
  };
  for (const auto& c : cases) {
    const std::string folder = korv::testing::testFolder() + "/" + c.kind;
    fs::create_directories(folder);
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
    const auto model = [&](const json& regions) {
      h5io::writeString(h5io::openFile(folder + "/run.h5", h5io::Truncate), ".config/model",
                        json{{"SETUP", {{"simulation_name", "reach"}, {"KORVMD", regions}}}}.dump());
    };
    model({{c.kind, {c.region}}});
    ProcessResult result = runIn(folder, false);
    ASSERT_EQ(result.exitCode, 0) << c.kind << "\n" << result.err;
    const auto earlier = filesIn(folder);
    for (const char* name : c.written) ASSERT_EQ(earlier.count(name), 1u) << c.kind << ": " << name;
    model({{c.kind, {c.region, c.second}}, {"COUPLINGS", json::object()}});
    result = runIn(folder, false);
    EXPECT_EQ(result.exitCode, 1) << c.kind << "\n" << result.out << result.err;
    EXPECT_NE(result.err.find("more than one Subdomain requires"), std::string::npos) << c.kind << "\n" << result.err;
    const auto after = filesIn(folder);
    for (const auto& [name, file] : earlier) {
      if (name == "run.h5") continue;
      ASSERT_EQ(after.count(name), 1u) << c.kind << ": " << name;
      EXPECT_TRUE(after.at(name) == file) << c.kind << ": " << name << " changed";
    }
    EXPECT_EQ(after.size(), earlier.size()) << c.kind << ": a file more or less";
  }
}

}  // namespace
