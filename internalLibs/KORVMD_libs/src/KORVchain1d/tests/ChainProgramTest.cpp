// River chains through the multi-domain program: runfiles holding the JSON form of small
// regions, results read from the text files the run writes in its working folder.
#include "ChainRunSupport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"

#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::json;
using test::RiverSpec;

const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";

class ChainProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  ProcessResult run(const json& regions, int threads = 1) const {
    const std::string path = folder + "/run.h5";
    h5io::writeString(h5io::openFile(path, h5io::Truncate), ".config/model",
                      Korvella::test::runfileModel(regions).dump());
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    return korv::testing::runProcess(
        worker, {"-f", folder + "/sim.json", "-r", path, "-n", std::to_string(threads)}, folder,
        options);
  }

  std::string text(const std::string& name) const {
    std::ifstream in(folder + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::string folder;
};

TEST_F(ChainProgram, AClosedChannelWritesItsResultAndItsUnchangedVolume) {
  RiverSpec river;
  river.cells = 20;
  river.runTime = 10.0;
  river.initial = river.restingState(folder, [](double x) { return x < 10.0 ? 1.0 : 0.2; });
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "delta_v_water"}, {"output_time_step", 2.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  const std::string flo = text("river_out.dat");
  EXPECT_EQ(flo.rfind("Start State at the beginning of the simulation:\n", 0), 0u) << flo;
  EXPECT_NE(flo.find("Element responsible for time step: C"), std::string::npos);
  EXPECT_NE(flo.find("Froude_number_[-]"), std::string::npos);

  std::istringstream volume(text("river_WaterVolume.dat"));
  std::string line;
  std::getline(volume, line);
  EXPECT_EQ(line, "// Time_[s]   \tWaterVolume_[m3]");
  int rows = 0;
  double time = 0.0;
  double change = 1.0;
  while (volume >> time >> change) {
    ++rows;
    EXPECT_LT(std::fabs(change), 1e-8 * (10.0 * 1.0 + 10.0 * 0.2)) << time;
  }
  EXPECT_GE(rows, 6);
  EXPECT_GE(time, 10.0);
}

TEST_F(ChainProgram, OneAndFourThreadsWriteTheSameResults) {
  RiverSpec river;
  river.cells = 60;
  river.runTime = 3.0;
  river.initial = river.restingState(folder, [](double x) { return x < 30.0 ? 1.0 : 0.0; });
  const json region = river.region(folder);
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 1).exitCode, 0);
  const std::string one = text("river_out.dat");
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 4).exitCode, 0);
  EXPECT_EQ(text("river_out.dat"), one);
}

TEST_F(ChainProgram, SetUpErrorsEndTheRunWithTheirMessage) {
  RiverSpec river;
  river.cells = 2;
  json unknownName = river.region(folder);
  unknownName["GEOMETRY"]["cross_section_order"] = {"C0", "C9"};
  json missingFile = river.region(folder);
  missingFile["GEOMETRY"]["file"] = folder + "/nowhere.krg";
  json upstreamWeir = river.region(folder);
  upstreamWeir["HYDRAULICS"]["BOUNDARY"][0] = {
      {"name", "crest"}, {"type", "weir"}, {"string", "upstream"}, {"weir_level", 1.0},
      {"width", 1.0}};
  json special = river.region(folder);
  special["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "matlab"}, {"output_time_step", 1.0}}};
  const struct {
    json region;
    std::string message;
  } cases[] = {
      {unknownName, "C9"},
      {missingFile, "nowhere.krg"},
      {upstreamWeir, "The boundary 'crest' of the region 'river' is a 'weir' boundary at the "
                     "upstream end"},
      {special, "The SPECIAL_OUTPUT nr. 1 ('matlab') of the region 'river' is not available in "
                "this build."},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {c.region}}});
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos)
        << c.message << "\n" << result.err;
  }
}

}  // namespace
}  // namespace KorvChain
