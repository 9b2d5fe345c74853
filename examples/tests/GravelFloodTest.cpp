// A flood through a gravel river that recomputes its water only every few time steps
// (tests/gravel_flood: the river of examples/chain_degradation fed with gravel at its transport
// capacity, 40 -> 150 -> 40 m3/s, 18 hours), through the converter, the setup and the simulation
// as users run them:
//
// - at hydro_step 1, 5 and 10 the chain keeps its water: at every minute, what entered over its
//   first cross section less what left over its last (the monitors' discharge integrals) is the
//   change of the water it holds, within 1e-6 of the flood's inflow. Before the water moved on
//   the passes between the hydraulic steps, 5 and 10 lost 2.7e-4 and 2.2e-4 of it.
// - the outflow of 5 and 10 follows that of 1 within 1 m3/s at every minute, its peak (149 m3/s)
//   within two minutes (before: 15 and 35 m3/s off, the peak 11 and 31 minutes late), and the setup
//   says nothing of them.
// - at hydro_step 1000 (about 2800 s between two hydraulic steps, while the flood rises by a tenth
//   of its range within 720 s) the setup warns, naming hydro_step.
//
// Killed and continued at 5: example_gravel_flood_at_hydro_step_5_killed_and_continued_bitwise.
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "ToolChainRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;

const std::string model = std::string(KORV_SOURCE_DIR) + "/examples/tests/gravel_flood";
const std::string geometry = std::string(KORV_SOURCE_DIR) + "/examples/chain_degradation/river.krg";

// The model in a folder of its own with hydro_step h.
std::string modelAt(const std::string& root, int hydroStep) {
  const std::string folder = root + "/hydro_step_" + std::to_string(hydroStep);
  fs::create_directories(folder);
  fs::copy_file(model + "/inflow.txt", folder + "/inflow.txt", fs::copy_options::overwrite_existing);
  fs::copy_file(geometry, folder + "/river.krg", fs::copy_options::overwrite_existing);
  std::string krc = korv::testing::readTextFile(model + "/flood.krc");
  korv::testing::replaceOnce(krc, "hydro_step = 5", "hydro_step = " + std::to_string(hydroStep));
  std::ofstream(folder + "/flood.krc") << krc;
  return folder;
}

// The rows (time, value) of a file of the run, comments left out; the first value of each row.
std::map<double, double> rowsOf(const std::string& path) {
  std::map<double, double> rows;
  std::istringstream lines(korv::testing::readTextFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '/') continue;
    std::istringstream fields(line);
    double time = 0.0, value = 0.0;
    if (fields >> time >> value) rows[time] = value;
  }
  return rows;
}

struct FloodRun {
  std::map<double, double> inflow, outflow, held;  // [m3]: integrals and the volume's change
  std::map<double, double> outlet;                 // [m3/s]
  std::string warnings;                            // of the converter and the setup
};

FloodRun runAt(const std::string& root, int hydroStep) {
  const std::string folder = modelAt(root, hydroStep);
  const ProcessResult converted =
      korv::testing::runInFolder(folder, "KRv4_converter", {"flood.krc", "-o", "model.json"});
  const ProcessResult setUp = korv::testing::runInFolder(folder, "KRv4_setup", {"model.json", "-o", "run.h5"});
  EXPECT_EQ(setUp.exitCode, 0) << converted.err << setUp.err;
  std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  const ProcessResult ran = korv::testing::runInFolder(folder, "KRv4_simulation", {"sim.json", "run.h5", "-n", "1"});
  EXPECT_EQ(ran.exitCode, 0) << hydroStep << "\n" << ran.err;
  return {rowsOf(folder + "/MPCS00QInteg.dat"), rowsOf(folder + "/MPCS40QInteg.dat"),
          rowsOf(folder + "/river_WaterVolume.dat"), rowsOf(folder + "/MPCS40QHistory.dat"),
          converted.err + setUp.err};
}

// The value of the row at the time, which files write with fewer digits than others.
double at(const std::map<double, double>& rows, double time) {
  const auto row = rows.lower_bound(time - 1e-3);
  EXPECT_TRUE(row != rows.end() && std::fabs(row->first - time) < 1e-3) << time;
  return row != rows.end() ? row->second : 0.0;
}

std::pair<double, double> peakOf(const std::map<double, double>& discharges) {
  const auto peak = std::max_element(discharges.begin(), discharges.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return {peak->first, peak->second};
}

TEST(GravelFlood, AtEveryHydroStepTheChainKeepsItsWaterAndItsOutflowFollowsTheFlood) {
  const std::string root = korv::testing::testFolder();
  const FloodRun one = runAt(root, 1);
  ASSERT_EQ(one.outlet.size(), 1081u);  // every minute from 0 to 18 h
  const double flood = one.inflow.rbegin()->second;
  ASSERT_GT(flood, 3.6e6);
  const auto [oneAt, onePeak] = peakOf(one.outlet);
  EXPECT_GT(onePeak, 145.0);
  for (const int hydroStep : {1, 5, 10}) {
    const FloodRun run = hydroStep == 1 ? one : runAt(root, hydroStep);
    EXPECT_EQ(run.warnings.find("hydro_step ="), std::string::npos) << hydroStep << "\n" << run.warnings;
    ASSERT_EQ(run.held.size(), one.held.size()) << hydroStep;
    double largest = 0.0;
    for (const auto& [time, held] : run.held) {
      const double in = at(run.inflow, time), out = at(run.outflow, time);
      largest = std::max(largest, std::fabs(in - out - held));
    }
    EXPECT_LT(largest, 1e-6 * flood) << hydroStep;
    double off = 0.0;
    for (const auto& [time, q] : run.outlet) off = std::max(off, std::fabs(q - at(one.outlet, time)));
    EXPECT_LT(off, 1.0) << hydroStep;
    const auto [at, peak] = peakOf(run.outlet);
    EXPECT_NEAR(peak, onePeak, 1.0) << hydroStep;
    EXPECT_NEAR(at, oneAt, 120.0) << hydroStep;
  }
}

TEST(GravelFlood, AHydroStepOfAThousandIsWarnedOfBeforeTheRun) {
  const std::string folder = modelAt(korv::testing::testFolder(), 1000);
  const ProcessResult converted =
      korv::testing::runInFolder(folder, "KRv4_converter", {"flood.krc", "-o", "model.json"});
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  const ProcessResult setUp = korv::testing::runInFolder(folder, "KRv4_setup", {"model.json", "-o", "run.h5"});
  EXPECT_EQ(setUp.exitCode, 0) << setUp.err;
  for (const ProcessResult* program : {&converted, &setUp}) {
    const std::string err = Korvella::test::unwrapped(program->err);
    for (const char* text :
         {"Block-Warning in Block MORPHOLOGY", "MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = 1000: the river chain "
          "'river' recomputes its water only once every 999 time steps, about every 2800 s",
          "while the boundary 'flood' (hydrograph, upstream) changes its series 'inflow.txt' by a tenth of its range "
          "within 720 s (from 40 to 150 between t = 1800 and 9000 s)",
          "is a smaller one meant"})
      EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
  }
}

}  // namespace
