// The river_into_floodplain example with a bed of gravel that no flow of it moves (theta_critical
// 1000, so that a MORPHOLOGY block is there and the plane's morphological cycle runs), uncycled
// and with morph_cycle "constant" of 5: the cycled run passes the example's own check
// (examples/tools/check_river_into_floodplain.py: its water balance within 0.5 % of the inflow,
// the floodplains wetting and draining, the wave attenuated and delayed), and its outlet's peak
// lies within 2 % and 5 minutes of the uncycled run's (55.3 m3/s at 6600 s; before the water of
// a cycle reached the next hydraulic step the cycled peak was 38.6 m3/s, 55 minutes late).
#include "PlaneMorphologyText.h"
#include "ProcessRun.h"
#include "TestFolder.h"
#include "ToolChainRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::replaceOnce;

const std::string example = std::string(KORV_SOURCE_DIR) + "/examples/river_into_floodplain";
const std::string tools = std::string(KORV_SOURCE_DIR) + "/examples/tools";

// The reach's bed: the plane tests' gravel bed, of 20 mm, which stays where it lies.
std::string immobileBed() {
  std::string bed = KORVparse::test::planeMorphology;
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"diameters = ( 2 )", "diameters = ( 20 )"},
        {"bedload_formula = mpm\n",
         "bedload_formula = mpm\n               theta_critical = ( 1000 1000 )\n"
         "               theta_critical_index = ( 1 2 )\n               local_slope_correction = no_local_slope\n"}})
    replaceOnce(bed, from, to);
  return bed;
}

// The example in the folder with the reach's bed and the cycle (none for 0), run on one thread.
void runExample(const std::string& folder, int cycle) {
  fs::create_directories(folder);
  for (const char* file : {"river.krg", "inflow.txt"})
    fs::copy_file(example + "/" + file, folder + "/" + file, fs::copy_options::overwrite_existing);
  std::string krc = korv::testing::readTextFile(example + "/river_into_floodplain.krc");
  // The plane's block ends before the couplings.
  replaceOnce(krc, "   }\n   COUPLINGS {", immobileBed() + "   }\n   COUPLINGS {");
  if (cycle > 0)
    replaceOnce(krc, "         maximum_time_step = 10\n",
                "         maximum_time_step = 10\n         morph_cycle = constant\n"
                "         cycle_step = " + std::to_string(cycle) + "\n");
  std::ofstream(folder + "/river_into_floodplain.krc") << krc;
  korv::testing::ProcessOptions inFolder;
  inFolder.workingFolder = folder;
  const ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {tools + "/make_mesh.py", "--nx", "60", "--ny", "15", "--length", "600", "--width", "150", "--slope", "0.001",
       "--z0", "98.95", "--floodplain-width", "55", "--floodplain-height", "1.0", "--floodplain-cross-slope",
       "0.002", "--strings", "reach.2dm"},
      folder, inFolder);
  ASSERT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
  const ProcessResult ran = korv::testing::runKrcToolChain(folder, "river_into_floodplain.krc", 1);
  ASSERT_EQ(ran.exitCode, 0) << folder << "\n" << ran.out.substr(ran.out.size() > 3000 ? ran.out.size() - 3000 : 0)
                             << ran.err;
}

// The outlet's discharge [m3/s] at its highest and the time of it, from the reach's boundary
// history (time, inflow, outlet).
std::pair<double, double> outletPeak(const std::string& folder) {
  std::istringstream lines(korv::testing::readTextFile(folder + "/floodplain_bnd_combined_th.dat"));
  double peak = -1.0, at = -1.0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double t = 0.0, in = 0.0, out = 0.0;
    if (fields >> t >> in >> out && out > peak) peak = out, at = t;
  }
  return {peak, at};
}

TEST(CycledFloodplain, ACycleOfFiveKeepsTheRiversWaterAndItsWaveOnTheFloodplain) {
  const std::string folder = korv::testing::testFolder();
  ASSERT_NO_FATAL_FAILURE(runExample(folder + "/uncycled", 0));
  ASSERT_NO_FATAL_FAILURE(runExample(folder + "/cycled", 5));
  const ProcessResult checked = korv::testing::runProcess(
      "/usr/bin/python3",
      {tools + "/check_river_into_floodplain.py", folder + "/cycled", "--river", "river", "--plane", "floodplain",
       "--inflow", "inflow.txt", "--outlet", "bnd_downstream", "--balance", "0.005", "--wet-peak-ratio", "2.5",
       "--wet-end-ratio", "1.5"},
      folder);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  const auto [peak, at] = outletPeak(folder + "/cycled");
  const auto [uncycledPeak, uncycledAt] = outletPeak(folder + "/uncycled");
  ASSERT_GT(uncycledPeak, 50.0);
  EXPECT_NEAR(peak, uncycledPeak, 0.02 * uncycledPeak);
  EXPECT_NEAR(at, uncycledAt, 300.0);
}

}  // namespace
