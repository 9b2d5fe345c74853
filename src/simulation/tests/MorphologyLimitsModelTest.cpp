// Whole-model tests of the limits and extras of the moving bed on generated channels and basins:
// a fixed bed under an eroding reach, a dry bank that collapses, morphological sources and sinks
// over a fixed bed, mass movement and vegetation buried by deposition, and the agreement of one
// and fifteen threads. The models are tiny: they run on one thread unless the test is about
// threads.
#include "ModelRuns.h"
#include "MorphologyModel.h"

#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::bedVolume;
using simulation::testing::Channel;
using simulation::testing::expectEmulatedDeviceAgrees;
using simulation::testing::ModelRun;
using simulation::testing::MorphologyModel;
using simulation::testing::RunOptions;
using simulation::testing::runModel;
namespace mor = model::morphology;

RunOptions oneThread(double end, double out, std::vector<std::string> outputs) {
  RunOptions options;
  options.threads = 1;
  options.end = end;
  options.out = out;
  options.outputs = std::move(outputs);
  return options;
}

std::vector<int> cellsWhere(const MorphologyModel& model, bool (*rule)(double x, double y)) {
  std::vector<int> cells;
  const auto& h = model.hydraulics();
  for (int c = 0; c < h.mesh().cellCount; ++c) {
    if (rule(h.centroid(c)[0], h.centroid(c)[1])) cells.push_back(c);
  }
  return cells;
}

// A clear-water channel erodes from its inflow end; the upstream 25 m have a fixed bed 2 mm below
// the bed. Sediment leaves through walls nowhere.
struct ErodingReach {
  static constexpr double depth = 0.002, accuracy = 1e-5;
  Channel channel{20, 2, 0.001, 0.03, 10.0, {0.002}};
  std::vector<int> fixed;
  std::vector<double> levels;

  ErodingReach() {
    fixed = cellsWhere(channel.model, [](double x, double) { return x < 25.0; });
    const std::vector<double> bed = initialBed();
    for (int c : fixed) levels.push_back(bed[c] - depth);
    channel.model.setFixedBed(fixed, levels, accuracy, 10);
    channel.model.planBedload();
  }
  std::vector<double> initialBed() const {
    return channel.model.spec(channel.model.command()).arrays.at(DataID::BottomEl);
  }
};

// No fixed-bed cell ever lies below its fixed bed by more than twice the accuracy, the region
// reaches its fixed bed, the cells downstream of it erode deeper, and the walls keep the bed
// volume to round-off.
TEST(MorphologyLimitsModel, FixedBedHoldsUnderAnErodingReach) {
  ErodingReach reach;
  const ModelRun run = runModel("fixed_bed_reach", reach.channel.model.spec(reach.channel.model.command()),
                                oneThread(600.0, 150.0, {"bottom_elevation"}));
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const std::vector<double> initial = run.stored("CellsAll/BottomEl", 0);
  for (int index = 1; index <= 4; ++index) {
    const std::vector<double> bed = run.stored("CellsAll/BottomEl", index);
    double closest = 1e9;
    for (std::size_t k = 0; k < reach.fixed.size(); ++k) {
      const double above = bed[reach.fixed[k]] - reach.levels[k];
      EXPECT_GE(above, -2 * ErodingReach::accuracy) << "cell " << reach.fixed[k] << ", output " << index;
      closest = std::min(closest, above);
    }
    if (index == 4) {
      EXPECT_LT(closest, 2 * ErodingReach::accuracy) << "the region reaches its fixed bed";
    }
    EXPECT_NEAR(bedVolume(reach.channel.model, bed), bedVolume(reach.channel.model, initial), 1e-9) << index;
  }
  const std::vector<double> bed = run.stored("CellsAll/BottomEl", 4);
  double deepest = 0;
  for (std::size_t c = 0; c < bed.size(); ++c) {
    if (std::find(reach.fixed.begin(), reach.fixed.end(), static_cast<int>(c)) == reach.fixed.end()) {
      deepest = std::min(deepest, bed[c] - initial[c]);
    }
  }
  EXPECT_LT(deepest, -ErodingReach::depth) << "unprotected cells erode below the fixed depth";
}

// A dry bank 1 m high between x = 0 and 4 m of an 8 m x 2 m basin of 1 m squares collapses at
// 30°: in the end no slope between neighbours exceeds tan 30° by more than what a lowering of
// GravTrspDzMin leaves (4 GravTrspDzMin / d), and the bed volume stays to round-off.
TEST(MorphologyLimitsModel, DryBankCollapsesToTheCriticalAngle) {
  constexpr double dzMin = 1e-4;
  MorphologyModel model(8, 2, 1.0, {0.002});
  auto& h = model.hydraulics();
  h.setBed([](double x, double) { return x < 4.0 ? 1.0 : 0.0; });
  h.setSurface([](double, double) { return -1.0; });
  h.setParameter(ParameterID::DTmax, {1.0});
  h.planShallowWaterCore();
  model.planGravitationalTransport(30.0, 20.0, dzMin, 0.05);
  const ModelRun run = runModel("bank_collapse", model.spec(model.command()),
                                oneThread(400.0, 400.0, {"bottom_elevation", "water_surface"}));
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const std::vector<double> initial = run.stored("CellsAll/BottomEl", 0), bed = run.stored("CellsAll/BottomEl", 1);
  EXPECT_NEAR(bedVolume(model, bed), bedVolume(model, initial), 1e-12);
  const auto& mesh = h.mesh();
  const double critical = std::tan(30.0 * std::acos(-1.0) / 180.0);
  double steepest = 0;
  int moved = 0;
  for (int e = 0; e < mesh.edgeCount; ++e) {
    const int l = mesh.edgeCells[2 * e], r = mesh.edgeCells[2 * e + 1];
    if (l == r) continue;
    const double d = std::hypot(h.centroid(r)[0] - h.centroid(l)[0], h.centroid(r)[1] - h.centroid(l)[1]);
    const double slope = std::fabs(bed[l] - bed[r]) / d;
    EXPECT_LE(slope, critical + 4 * dzMin / d) << "edge " << e;
    steepest = std::max(steepest, slope);
  }
  for (std::size_t c = 0; c < bed.size(); ++c) moved += std::fabs(bed[c] - initial[c]) > 1e-3;
  EXPECT_GT(steepest, 0.9 * critical);
  EXPECT_GT(moved, 4);
}

// A still 1 m deep basin of 4 x 2 squares of 5 m with a fixed bed 5 cm below the bed everywhere
// and a source on the two cells of the first square.
struct SourceBasin {
  MorphologyModel model{4, 2, 5.0, {0.001, 0.004}};
  std::vector<int> cells{0, 1};

  SourceBasin(int sinkType, double rate) {
    auto& h = model.hydraulics();
    h.setBed([](double, double) { return 0.0; });
    h.setSurface([](double, double) { return 1.0; });
    std::vector<int> all(h.mesh().cellCount);
    for (int c = 0; c < h.mesh().cellCount; ++c) all[c] = c;
    model.setFixedBed(all, std::vector<double>(all.size(), -0.05), 1e-6, 5);
    h.planShallowWaterCore();
    model.addBedSource(cells, sinkType, rate, {0.3, 0.7});
  }
};

// A rising source adds rate x area x t of bed volume by every output, its water surface with it;
// the emulated device gives the same bed.
TEST(MorphologyLimitsModel, BedSourceOnAFixedBedAddsItsVolume) {
  const double rate = 1e-5;
  SourceBasin basin(mor::TotalExact, rate);
  const auto spec = basin.model.spec(basin.model.command());
  const RunOptions options = oneThread(100.0, 25.0, {"bottom_elevation"});
  const ModelRun run = runModel("bed_source", spec, options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  expectEmulatedDeviceAgrees("bed_source", spec, options, run, {"CellsAll/BottomEl"});
  const double initial = bedVolume(basin.model, run.stored("CellsAll/BottomEl", 0));
  for (int index = 1; index <= 4; ++index) {
    const double added = bedVolume(basin.model, run.stored("CellsAll/BottomEl", index)) - initial;
    const double expected = rate * 2 * basin.model.hydraulics().cellArea() * 25.0 * index;
    EXPECT_NEAR(added, expected, 1e-9 * expected) << "output " << index;
  }
}

// A sink of 1 mm/s for 100 s on a bed 5 cm above its fixed bed: "available" stops at the fixed
// bed, "exact" digs below it and ends the run with the sediment mass error.
TEST(MorphologyLimitsModel, SinksStopAtTheFixedBedOrFail) {
  {
    SourceBasin basin(mor::TotalAvailable, -1e-3);
    const ModelRun run = runModel("bed_sink_available", basin.model.spec(basin.model.command()),
                                  oneThread(100.0, 100.0, {"bottom_elevation"}));
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();
    const std::vector<double> bed = run.stored("CellsAll/BottomEl", 1);
    for (int c : basin.cells) EXPECT_NEAR(bed[c], -0.05, 1e-12) << c;
  }
  {
    SourceBasin basin(mor::TotalExact, -1e-3);
    const ModelRun run = runModel("bed_sink_exact", basin.model.spec(basin.model.command()),
                                  oneThread(100.0, 100.0, {"bottom_elevation"}));
    EXPECT_EQ(run.result.exitCode, 1) << run.printed();
    EXPECT_NE(run.result.err.find(" -> ERROR in kernel_MORPHOLOGY_Source... SEDIMENT MASS not conserved"),
              std::string::npos)
        << run.printed();
    EXPECT_NE(run.result.out.find("MASS BALANCE PROBLEM: z = "), std::string::npos) << run.printed();
  }
}

// Mass movement of 0.3 m on every cell of a still basin: at every output after the start the
// bed lies 0.3 m lower and so does the water surface, on the emulated device too.
TEST(MorphologyLimitsModel, MassMovementHoldsTheBedBelowItsStart) {
  constexpr double thickness = 0.3;
  MorphologyModel model(4, 2, 5.0, {0.002});
  auto& h = model.hydraulics();
  h.setBed([](double x, double) { return -0.001 * x; });
  h.setSurface([](double, double) { return 1.0; });
  h.planShallowWaterCore();
  const std::vector<double> bed0 = model.spec(model.command()).arrays.at(DataID::BottomEl);
  std::vector<int> cells;
  std::vector<double> levels;
  for (int c = 0; c < h.mesh().cellCount; ++c) {
    cells.push_back(c);
    levels.push_back(bed0[c] - thickness);
  }
  model.addMassMovement(cells, levels);
  const auto spec = model.spec(model.command());
  const RunOptions options = oneThread(60.0, 20.0, {"bottom_elevation", "water_surface"});
  const ModelRun run = runModel("mass_movement", spec, options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  expectEmulatedDeviceAgrees("mass_movement", spec, options, run, {"CellsAll/BottomEl", "CellsAll/HydState"});
  for (int index = 1; index <= 3; ++index) {
    const std::vector<double> bed = run.stored("CellsAll/BottomEl", index);
    const std::vector<double> state = run.stored("CellsAll/HydState", index);
    for (int c : cells) {
      EXPECT_NEAR(bed[c], levels[c], 1e-12) << "cell " << c << ", output " << index;
      EXPECT_NEAR(state[3 * c], 1.0 - thickness, 1e-9) << "cell " << c << ", output " << index;
    }
  }
}

// Vegetation of biomass 0.5 (plants 2 mm high, buried at 2 mm of deposition) on the sediment-fed
// channel with Strickler friction: cells that gained more than 2 mm lose their above-ground
// biomass and their friction returns to the grain value (k = sqrt(C g / h^(1/3)) of the stored
// Chezy value C = k^2 h^(1/3) / g). The emulated device gives the same bed, plants and friction.
TEST(MorphologyLimitsModel, BuriedVegetationLosesItsStemsAndRoughness) {
  constexpr double grain = 33.0, burial = 0.002;
  Channel channel(20, 2, 0.001, 1.0 / grain, 10.0, {0.002});
  auto& h = channel.model.hydraulics();
  const int cells = h.mesh().cellCount;
  h.setParameter(ParameterID::FrictionType, {2});
  h.setCellArray(DataID::Friction, std::vector<double>(cells, grain));
  std::vector<double> states;
  for (int c = 0; c < cells; ++c) states.insert(states.end(), {0.5, 0.5, 0.5});
  channel.model.setVegetation(states, 10.0, 0.5, 1.0, 2 * burial, 1.0);
  std::vector<double> record = {0.004, 1.0};
  const int sedimentograph = channel.model.addBoundary(simulation::testing::Side::West, mor::Sedimentograph, -1, record);
  h.modifyEdge({10, mor::sedimentograph::dischargePerWeight(1), mor::sedimentograph::discharge, 0, 0, 0, 0}, 0, 0,
               sedimentograph);
  channel.model.planBedload();
  const auto spec = channel.model.spec(channel.model.command());
  const RunOptions options = oneThread(300.0, 300.0, {"bottom_elevation", "aboveground_biomass", "friction_chezy"});
  const ModelRun run = runModel("vegetation_burial", spec, options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  expectEmulatedDeviceAgrees("vegetation_burial", spec, options, run,
                             {"CellsAll/BottomEl", "CellsAll/VegState", "CellsAll/ChezyCoe"});
  const std::vector<double> initial = run.stored("CellsAll/BottomEl", 0), bed = run.stored("CellsAll/BottomEl", 1);
  const std::vector<double> veg = run.stored("CellsAll/VegState", 1), chezy = run.stored("CellsAll/ChezyCoe", 1);
  const std::vector<double> state = run.stored("CellsAll/HydState", 1);
  int buried = 0, standing = 0;
  for (int c = 0; c < cells; ++c) {
    const double k = std::sqrt(chezy[c] * 9.81 / std::cbrt(state[3 * c] - bed[c]));
    if (bed[c] - initial[c] >= burial) {
      ++buried;
      EXPECT_EQ(veg[3 * c], 0.0) << "cell " << c;
      EXPECT_NEAR(k, grain, 1e-9) << "cell " << c;
    } else if (std::fabs(bed[c] - initial[c]) < 1e-4) {
      ++standing;
      EXPECT_NEAR(veg[3 * c], 0.5, 0.03) << "cell " << c;
      EXPECT_LT(k, 0.75 * grain) << "cell " << c;
    }
  }
  EXPECT_GT(buried, 0);
  EXPECT_GT(standing, 0);
}

// 5 s of the eroding reach with its fixed bed and, under water, gravitational transport at a
// wet angle below the channel's slope: one and fifteen threads give the same bed to round-off,
// the emulated device (korv_gpu_test_worker) within 1e-9 m.
TEST(MorphologyLimitsModel, ThreadCountsAndTheEmulatedDeviceAgree) {
  ErodingReach reach;
  reach.channel.model.planGravitationalTransport(30.0, 0.01, 1e-6, 0.01);
  const auto bedAfter = [&](int threads, const std::string& program) {
    RunOptions options = oneThread(5.0, 5.0, {"bottom_elevation"});
    options.threads = threads;
    options.program = program;
    const ModelRun run = runModel("limits_" + program + "_" + std::to_string(threads),
                                  reach.channel.model.spec(reach.channel.model.command()), options);
    EXPECT_EQ(run.result.exitCode, 0) << run.printed();
    return run.result.exitCode == 0 ? run.stored("CellsAll/BottomEl", 1) : std::vector<double>{};
  };
  setenv("OMP_WAIT_POLICY", "passive", 1);
  const std::vector<double> one = bedAfter(1, "KRv4_KORVHPC_omp"), fifteen = bedAfter(15, "KRv4_KORVHPC_omp");
  const std::vector<double> device = bedAfter(1, "korv_gpu_test_worker");
  unsetenv("OMP_WAIT_POLICY");
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(fifteen.size(), one.size());
  ASSERT_EQ(device.size(), one.size());
  const std::vector<double> initial = reach.initialBed();
  double moved = 0;
  for (std::size_t c = 0; c < one.size(); ++c) {
    EXPECT_NEAR(fifteen[c], one[c], 1e-13) << c;
    EXPECT_NEAR(device[c], one[c], 1e-9) << c;
    moved = std::max(moved, std::fabs(one[c] - initial[c]));
  }
  EXPECT_GT(moved, 1e-4);
}

}  // namespace
