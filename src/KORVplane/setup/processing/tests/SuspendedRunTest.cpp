// The suspended load end to end through the setup and simulation programs on generated meshes,
// one sand (MPM bed load, one soil) below the water:
// - settling in still water with "xu" deposition: the setup starts S = h c / rho_s from the
//   concentration in kg/m3, S decays by dS/dt = -ws S / h with Stokes' ws, and the grains go into
//   the bed: sum A (S + (1 - p) dz) stays what it was; 1 and 15 threads agree to round-off;
// - in the uniform flow of a channel a grain too fine to settle passes from a "concentration_in"
//   inflow to the "zero_gradient_out" outflow unchanged;
// - a flow that entrains the sand stops eroding at a fixed bed 1 mm below the bed.
// The emulated device agrees with the OpenMP program on each to 1e-9.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace boundarytest;
using namespace transporttest;

const std::string morphologyPath = "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY";

// The morphology of one mixture of the grain classes (diameters, volume fractions in %) with the
// suspended load of susload (its grain: the first class), on a bed the flow's bed load does not
// move.
nlohmann::json sandBed(const std::vector<double>& diameters, const std::vector<double>& fractions,
                       const nlohmann::json& susload) {
  nlohmann::json morphology = nlohmann::json::parse(R"({
    "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650,
                  "morphodynamic_solver": "Upwind",
                  "ACTIVE_LAYER": {"active_layer_type": "constant", "active_layer_thickness": 0.1}},
    "INITIAL": {"type": "mesh"},
    "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1}},
    "BEDMATERIAL": {
      "SOILDEF": [{"name": "alluvium", "LAYER": [{"z_rel": -999, "mixture_name": "sand"}]}],
      "SOIL_ASSIGNMENT": {"default_soil": "alluvium"}
    }
  })");
  morphology["BEDMATERIAL"]["GRAIN_CLASS"]["diameters"] = diameters;
  morphology["BEDMATERIAL"]["MIXTURE"] = {{{"name", "sand"}, {"volume_fraction", fractions}}};
  morphology["SUSLOAD"] = susload;
  return morphology;
}

double sumOf(const std::vector<double>& values) {
  double sum = 0.0;
  for (const double v : values) sum += v;
  return sum;
}

// Still water 1 m deep over 64 equal cells of 200 m2 holding 2.65 kg/m3 of 0.05 mm sand
// (S0 = 1e-3 m):
// Stokes' ws = s' g d^2 / (18 nu) = 2.248e-3 m/s; S / S0 follows exp(-ws t / h) within 2 % up to
// t = 600 s (the bed rises by 1.7 mm at most, the depth barely changes); sum (S + 0.6 dz)
// stays 64e-3 to 1e-10. The same run on 1 and 15 threads gives the same states to round-off, on
// the emulated device within 1e-9.
TEST(SuspendedRun, GrainsSettleInStillWaterIntoTheBed) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 8, channel.ny = 4, channel.dx = 20.0, channel.slope = 0.0;
  nlohmann::json command = channel.basin(folder, [](int i) { return i == 0; });
  at(command, morphologyPath) = sandBed({5e-5}, {100.0}, nlohmann::json::parse(R"({
    "PARAMETER": {},
    "SETTLING_VELOCITY": {"closure_model": "van_rijn"},
    "DEPOSITION_RATE": {"closure_model": "xu"},
    "INITIAL": {"type": "uniform", "concentration": [2.65]}
  })"));
  SimulationRun run;
  run.end = 600.0;
  run.out = 150.0;
  run.outputs = {"suspended_conc", "bottom_elevation"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const double ws = 1.65 * 9.81 * 5e-5 * 5e-5 / 18e-6, S0 = 1e-3;
  const auto bed0 = stored(results, "CellsAll/BottomEl", 0);
  for (int index = 0; index <= 4; ++index) {
    SCOPED_TRACE("t = " + std::to_string(150 * index));
    const auto sus = stored(results, "CellsAll/SusState", index);
    const auto bed = stored(results, "CellsAll/BottomEl", index);
    std::vector<double> volume;
    const double expected = S0 * std::exp(-ws * 150.0 * index / 1.0);
    for (std::size_t i = 0; i < sus.size(); ++i) {
      EXPECT_NEAR(sus[i][0], expected, 0.02 * expected) << "cell " << i;
      volume.push_back(sus[i][0] + 0.6 * (bed[i][0] - bed0[i][0]));
    }
    EXPECT_NEAR(sumOf(volume), 64.0 * S0, 1e-10);
  }

  expectThreadCountsAndDeviceAgree(folder, run, {"CellsAll/SusState", "CellsAll/BottomEl"}, 4);
}

// The Manning channel at normal depth, a grain of 0.5 micrometres (van Rijn: no settling, no
// erosion closure) over a bed of 5 cm gravel that the flow does not move: the inflow's volume
// concentration 1e-3 fills the channel, flushed 2.6 times by t = 1500 s, to 1e-9 in every cell,
// and the bed stays where it was; the emulated device gives the same.
TEST(SuspendedRun, AGrainTooFineToSettlePassesTheChannelUnchanged) {
  const fs::path folder = testFolder();
  const Channel channel;
  nlohmann::json command = channel.command(folder, [](int i) { return i == 0; });
  at(command, morphologyPath) = sandBed({5e-7, 0.05}, {0.0, 100.0}, nlohmann::json::parse(R"({
    "PARAMETER": {},
    "SETTLING_VELOCITY": {"closure_model": "van_rijn"},
    "DEPOSITION_RATE": {"closure_model": "xu"},
    "INITIAL": {"type": "zero"},
    "BOUNDARY": {"STANDARD": [
      {"name": "mud_in", "string_name": "upstream", "type": "concentration_in", "data1": 1e-3},
      {"name": "mud_out", "string_name": "downstream", "type": "zero_gradient_out"}
    ]}
  })"));
  SimulationRun run;
  run.end = 1500.0;
  run.out = 1500.0;
  run.outputs = {"suspended_conc", "bottom_elevation"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const auto sus = stored(results, "CellsAll/SusState", 1);
  const auto hydraulic = stored(results, "CellsAll/HydState", 1);
  const auto bed = stored(results, "CellsAll/BottomEl", 1);
  for (std::size_t i = 0; i < sus.size(); ++i) EXPECT_NEAR(sus[i][0] / (hydraulic[i][0] - bed[i][0]), 1e-3, 1e-9) << i;
  EXPECT_EQ(bed, stored(results, "CellsAll/BottomEl", 0));
  expectEmulatedDeviceAgrees(folder, run, {"CellsAll/SusState"}, 1);
}

// The Manning channel eroding a 0.1 mm sand (van Rijn's entrainment, lin's deposition) over a
// fixed bed 1 mm below the bed in the columns 20 to 39: at t = 300 s those cells lie on the fixed
// bed and no lower, while the others have eroded deeper; the emulated device gives the same.
TEST(SuspendedRun, ErosionStopsAtTheFixedBed) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 60;
  nlohmann::json command = channel.command(folder, [](int i) { return i >= 20 && i < 40; });
  nlohmann::json morphology = sandBed({1e-4}, {100.0}, nlohmann::json::parse(R"({
    "PARAMETER": {},
    "SETTLING_VELOCITY": {"closure_model": "van_rijn"},
    "EROSION_RATE": {"closure_model": "van_rijn"},
    "DEPOSITION_RATE": {"closure_model": "lin"},
    "INITIAL": {"type": "zero"},
    "BOUNDARY": {"STANDARD": [{"name": "sand_out", "string_name": "downstream", "type": "zero_gradient_out"}]}
  })"));
  morphology["BEDMATERIAL"]["FIXED_BED"] =
      nlohmann::json::parse(R"({"type": "region_defined", "regions": [{"region_name": "marked", "z_rel": -0.001}]})");
  at(command, morphologyPath) = morphology;
  SimulationRun run;
  run.end = 300.0;
  run.out = 300.0;
  run.outputs = {"suspended_conc", "bottom_elevation"};
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const auto bed0 = stored(results, "CellsAll/BottomEl", 0);
  const auto bed = stored(results, "CellsAll/BottomEl", 1);
  const auto centroids = cellCentroids(results);
  double deepest = 0.0;
  for (std::size_t i = 0; i < bed.size(); ++i) {
    const double change = bed[i][0] - bed0[i][0];
    const int column = static_cast<int>(centroids[i][0] / channel.dx);
    if (column >= 20 && column < 40) {
      EXPECT_NEAR(change, -0.001, 1e-9) << "cell " << i;
    } else {
      deepest = std::min(deepest, change);
    }
  }
  EXPECT_LT(deepest, -0.002);
  expectEmulatedDeviceAgrees(folder, run, {"CellsAll/SusState", "CellsAll/BottomEl"}, 1);
}

}  // namespace
