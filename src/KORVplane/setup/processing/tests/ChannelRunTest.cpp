// End to end: a straight channel, 400 m by 20 m on a slope of 1 per mille, fed upstream by a
// constant 5 m3/s hydrograph from a series file, drained downstream by a uniform-flow outflow,
// and rained on at 36 mm/h (0.08 m3/s over its 8000 m2). The setup program writes the boundary,
// series and source data, the sequential simulation runs an hour; at the end the discharge
// leaving at the outflow equals the inflow plus the rain within 0.5 %.
#include "BoundaryTestSupport.h"
#include "TestSupport.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>

namespace {

using namespace boundarytest;

// The channel command with its dry start, the hydrograph of the inflow and the rain.
nlohmann::json rainyChannelCommand() {
  nlohmann::json command = channelCommand();
  const std::string hydraulics = "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS";
  at(command, hydraulics + "/INITIAL") = {{"type", "dry"}};
  at(command, hydraulics + "/BOUNDARY/STANDARD/0/discharge_file") = "inflow.txt";
  at(command, hydraulics + "/SOURCE") =
      nlohmann::json::parse(R"([{"name": "rain", "region_name": "channel", "type": "distributed", "data": 36}])");
  return command;
}

const char* const simulation = R"({
  "SIMULATION": {
    "TIME": {"start": 0, "end": 3600, "out": 600},
    "TIMESTEP": {"init": 0.1, "minimum": 0.0001},
    "OUTPUT": ["water_depth", "ns_hyd_discharge"]
  }
})";

std::vector<std::vector<double>> readTable(const h5io::File& file, const std::string& path) {
  std::vector<std::vector<double>> rows;
  h5io::openDataset(file, path).readInto(rows);
  return rows;
}

TEST(ChannelRun, InflowHydrographAndRainLeaveAtTheUniformOutflow) {
  const fs::path folder = testFolder();
  writeText(folder / "channel.2dm", channelMesh(40, 4, 10.0, 5.0, 0.001, 100.0, 40));
  writeText(folder / "inflow.txt", "# time [s]  discharge [m3/s]\n0 5\n100000 5\n");
  writeText(folder / "command.json", rainyChannelCommand().dump(2));
  writeText(folder / "simulation.json", simulation);
  const std::string bin = KORV_BIN_DIR;

  const setuptest::ProcessResult setupRun = setuptest::run(bin + "/KRv4_KORVHPC_setup", {"-f", "command.json"}, folder);
  ASSERT_EQ(setupRun.exitCode, 0) << setupRun.err;
  {
    const h5io::File file = h5io::openFile((folder / "setup.h5").string(), H5F_ACC_RDONLY);
    EXPECT_EQ(h5io::readStrings(file, "NodeStrg/StrNames"), (std::vector<std::string>{"upstream", "downstream"}));
    EXPECT_EQ(readTable(file, "EdgeData/NumValue").size(), 2u);
    EXPECT_EQ(readTable(file, "EdgHydBC/HydBType").size(), 8u);
    const auto series = readTable(file, "InSeries/NumValue");
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(std::vector<double>(series[0].begin(), series[0].begin() + 4), (std::vector<double>{0, 5, 100000, 5}));
    EXPECT_EQ(readTable(file, "ClHydSrc/CellsAll").size(), 320u);
  }

  const setuptest::ProcessResult simulationRun =
      setuptest::run(bin + "/KRv4_KORVHPC_seq", {"-f", "simulation.json", "-r", "setup.h5"}, folder);
  ASSERT_EQ(simulationRun.exitCode, 0) << simulationRun.err;
  const h5io::File results = h5io::openFile((folder / "results.h5").string(), H5F_ACC_RDONLY);
  const auto strings = readTable(results, "RESULTS/NodeStrg/HydState/0000006");
  const double inflow = strings[0][1], outflow = strings[1][1];
  const double rain = 36.0 / 3.6e6 * 400.0 * 20.0;
  EXPECT_NEAR(inflow, 5.0, 1e-9);
  EXPECT_NEAR(outflow, 5.0 + rain, 0.005 * (5.0 + rain)) << "the outflow has not reached the steady state";
  EXPECT_GT(outflow, 5.0 + 0.5 * rain);  // the rain arrives at the outflow
}

}  // namespace
