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
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::readTextFile;
using Korvella::test::unwrapped;

const std::string bin = KORV_BIN_DIR;
const std::string examples = std::string(KORV_SOURCE_DIR) + "/examples";

ProcessResult run(const std::string& folder, const std::string& program,
                  const std::vector<std::string>& arguments) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"KORV_THREADS=1", "OMP_WAIT_POLICY=passive"};
  const std::string path = program.front() == '/' ? program : bin + "/" + program;
  return korv::testing::runProcess(path, arguments, folder, options);
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to,
               bool every = false) {
  std::string text = readTextFile(path);
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  for (; at != std::string::npos; at = every ? text.find(from, at + to.size()) : std::string::npos)
    text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The examples run once by their run.sh in a folder of this process (CTest runs the cases of
// the suite in parallel, each its own process); a row copies the inputs of one (command files,
// geometry, meshes, series, connections) into a folder of its own.
class MultiDomainChecks : public ::testing::Test {
protected:
  static std::string basesRoot() {
    return std::string(KORV_TEST_TMP) + "/MultiDomainChecksBases_" + std::to_string(getpid());
  }
  static void SetUpTestSuite() {
    bases_ = new std::map<std::string, std::string>;
    const std::string root = basesRoot();
    fs::remove_all(root);
    for (const char* example :
         {"river_beside_polder", "river_into_floodplain", "river_fed_over_tcp", "chain_pollutant_spill"}) {
      const std::string folder = root + "/" + example;
      fs::create_directories(folder);
      const ProcessResult ran = run(folder, "/bin/bash", {examples + "/" + example + "/run.sh", bin, folder});
      ASSERT_EQ(ran.exitCode, 0) << example << "\n" << ran.err;
      (*bases_)[example] = folder;
    }
  }
  static void TearDownTestSuite() {
    delete bases_;
    fs::remove_all(basesRoot());
  }
  // An example that did not run fails every case instead of leaving it skipped.
  void SetUp() override { ASSERT_EQ(bases_->size(), 4u) << "an example did not run"; }

  // The inputs of the example in <test folder>/<row>.
  std::string rowFolder(const std::string& example, const std::string& row) const {
    const std::string folder = korv::testing::testFolder() + "/" + row;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(bases_->at(example))) {
      const std::string extension = entry.path().extension().string();
      const std::string name = entry.path().filename().string();
      const bool input = extension == ".krc" || extension == ".krg" || extension == ".2dm" ||
                         name == "connections.dat" || name == "simulation.json" ||
                         (extension == ".txt" && fs::exists(examples + "/" + example + "/" + name)) ||
                         name == "river_beside_polder.json" || name == "river_into_floodplain.json" ||
                         name == "river_fed_over_tcp.json" || name == "pollutant_spill.json";
      if (input) fs::copy_file(entry.path(), folder + "/" + name, fs::copy_options::overwrite_existing);
    }
    return folder;
  }

  static std::map<std::string, std::string>* bases_;
};

std::map<std::string, std::string>* MultiDomainChecks::bases_ = nullptr;

// The converter, then the setup front; the error streams of both, unwrapped.
struct SetUpRun {
  int converter = -1, setup = -1;
  std::string err;
};

SetUpRun convertAndSetUp(const std::string& folder, const std::string& krc) {
  SetUpRun result;
  const std::string json = fs::path(krc).stem().string() + ".json";
  const ProcessResult converted = run(folder, "KRv4_converter", {krc, "-o", json});
  result.converter = converted.exitCode;
  result.err = unwrapped(converted.err);
  if (converted.exitCode != 0) return result;
  const ProcessResult stored = run(folder, "KRv4_setup", {json});
  result.setup = stored.exitCode;
  result.err += unwrapped(stored.err);
  return result;
}

TEST_F(MultiDomainChecks, ImplausibleModelsAreWarnedOrRefusedNamingTheValue) {
  struct Row {
    const char* name;
    const char* example;
    const char* krc;
    std::function<void(const std::string&)> damage;  // the inputs in the row's folder
    bool refused;                                    // else warned, the runfile written
    std::vector<std::string> texts;                  // in the error streams, unwrapped
  };
  const std::string rating = "            type = hqrelation\n            string = downstream\n            slope = 1.0\n";
  const auto ratingCurve = [rating](const std::string& rows) {
    return [rating, rows](const std::string& folder) {
      replaceIn(folder + "/river_beside_polder.krc", rating,
                "            type = hqrelation\n            string = downstream\n            file = rating.txt\n");
      std::ofstream(folder + "/rating.txt") << rows;
    };
  };
  const Row rows[] = {
      {"distance_in_metres", "river_beside_polder", "river_beside_polder.krc",
       [](const std::string& folder) {
         for (int k = 1; k < 21; ++k) {
           char from[32], to[32];
           std::snprintf(from, sizeof from, "distance_coord = %.3f", 0.05 * k);
           std::snprintf(to, sizeof to, "distance_coord = %.3f", 50.0 * k);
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
      {"rating_curve_of_depths", "river_beside_polder", "river_beside_polder.krc",
       ratingCurve("0 0\n1 20\n2 60\n3 120\n"), true,
       {"The rating curve 'rating.txt' of the boundary 'outlet' (hqrelation, downstream) at its cross section "
        "'CS20': its highest level, 3 m, lies below the lowest bed along the boundary, 99 m"}},
      {"hydrograph_in_hours", "river_beside_polder", "river_beside_polder.krc",
       [](const std::string& folder) {
         std::ofstream(folder + "/inflow.txt") << "0 20\n0.5 20\n1.5 130\n3.5 20\n4 20\n";
       },
       false,
       {"The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) ends at t = 4 s, but the "
        "region runs to total_run_time = 14400 s", "are they written in hours?"}},
  };
  for (const Row& row : rows) {
    const std::string folder = rowFolder(row.example, row.name);
    row.damage(folder);
    const SetUpRun result = convertAndSetUp(folder, row.krc);
    EXPECT_EQ(result.converter, row.refused ? 1 : 0) << row.name << "\n" << result.err;
    if (!row.refused) {
      EXPECT_EQ(result.setup, 0) << row.name << "\n" << result.err;
    }
    EXPECT_EQ(fs::exists(folder + "/setup.h5"), !row.refused) << row.name;
    for (const std::string& text : row.texts)
      EXPECT_NE(result.err.find(text), std::string::npos) << row.name << ": " << text << "\n" << result.err;
  }
}

// A lateral coupling whose connections name the other dyke: the simulation warns before the run
// (the distance from the dyke point to the mesh side against the section's width) and says at
// its end that no connection carried water.
TEST_F(MultiDomainChecks, ALateralCouplingOnTheWrongDykeIsWarnedAndCountedAtTheEnd) {
  const std::string folder = rowFolder("river_beside_polder", "wrong_dyke");
  std::string connections = readTextFile(folder + "/connections.dat");
  for (std::size_t at = 0; (at = connections.find(" 0 ", at)) != std::string::npos; at += 3)
    connections.replace(at, 3, " 1 ");
  std::ofstream(folder + "/connections.dat", std::ios::trunc) << connections;
  ASSERT_EQ(convertAndSetUp(folder, "river_beside_polder.krc").setup, 0);
  const ProcessResult ran = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  const std::string err = unwrapped(ran.err);
  for (const char* text :
       {"COUPLING_LATERAL block nr. 1: 50 of the 50 connections join a mesh side that lies more than half the width "
        "of their cross section away from the dyke point; the farthest, cross section CS00 (right dyke, side 1) with "
        "the nodes 1 and 7, lies 36 m from it, its section 36 m wide.",
        "check the sides (0 left, 1 right, seen downstream) of 'connections.dat'",
        "COUPLING_LATERAL block nr. 1 (river - polder): 0 of its 50 connections exchanged water during the run."})
    EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
  // The sound model: no warning, and the connections along the low stretch carried water.
  const std::string sound = rowFolder("river_beside_polder", "sound");
  ASSERT_EQ(convertAndSetUp(sound, "river_beside_polder.krc").setup, 0);
  const ProcessResult good = run(sound, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.err.find("half the width"), std::string::npos) << good.err;
  EXPECT_NE(unwrapped(good.out).find("(river - polder): 4 of its 50 connections exchanged water during the run."),
            std::string::npos)
      << good.out.substr(good.out.size() > 3000 ? good.out.size() - 3000 : 0);
}

// Faults that need the regions together, their geometry or their mesh, in the JSON command file
// that KRv4_setup reads (the converter would refuse them as well): exit 1, no runfile.
TEST_F(MultiDomainChecks, TheSetupRefusesWhatOnlyTheRegionsTogetherShow) {
  struct Row {
    const char* name;
    const char* example;
    const char* json;
    std::function<void(const std::string&)> damage;
    std::vector<std::string> texts;
  };
  const auto inJson = [](const char* file, std::string from, std::string to) {
    return [=](const std::string& folder) { replaceIn(folder + "/" + file, from, to); };
  };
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
  };
  for (const Row& row : rows) {
    const std::string folder = rowFolder(row.example, row.name);
    row.damage(folder);
    const ProcessResult stored = run(folder, "KRv4_setup", {row.json});
    EXPECT_EQ(stored.exitCode, 1) << row.name << "\n" << stored.err;
    EXPECT_FALSE(fs::exists(folder + "/setup.h5")) << row.name;
    EXPECT_FALSE(fs::exists(folder + "/setup.h5.partial")) << row.name;
    const std::string err = unwrapped(stored.err);
    for (const std::string& text : row.texts)
      EXPECT_NE(err.find(text), std::string::npos) << row.name << ": " << text << "\n" << err;
  }
}

}  // namespace
