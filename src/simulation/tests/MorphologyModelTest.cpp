// Whole-model tests of the bed load on generated channels: the programs' stored capacities against
// Meyer-Peter and Müller in uniform flow, the bed volume that a sedimentograph feeds, class
// volumes kept by walls, and the agreement of thread counts and precisions. The models are tiny:
// one thread runs them fastest, and a busy machine cannot stall it.
#include "ModelRuns.h"
#include "MorphologyModel.h"

#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::ModelRun;
using simulation::testing::bedVolume;
using simulation::testing::Channel;
using simulation::testing::expectEmulatedDeviceAgrees;
using simulation::testing::MorphologyModel;
using simulation::testing::RunOptions;
using simulation::testing::runModel;
using simulation::testing::Side;
namespace mor = model::morphology;

constexpr double g = 9.81, s1 = 1.65, porosity = 0.4;
constexpr int sedimentPerLength = 10;

// The volume of each of two classes in the active layers and sublayers of every cell at output
// `index` (groups 2 of the stored fractions).
std::array<double, 2> classVolumes(const MorphologyModel& model, const ModelRun& run, int index) {
  const std::vector<double> bed = run.stored("CellsAll/BottomEl", index);
  const std::vector<double> active = run.stored("CellsAll/AcLThick", index);
  const std::vector<double> layers = run.stored("CellsAll/SubLayEl", index);
  const std::vector<double> fa = run.stored("CellsAll/GrFrAcL2", index);
  const std::vector<double> f0 = run.stored("CellsAll/GrFrSL02", index);
  const std::vector<double> f1 = run.stored("CellsAll/GrFrSL12", index);
  std::array<double, 2> volumes{};
  for (std::size_t c = 0; c < bed.size(); ++c) {
    for (int k = 0; k < 2; ++k) {
      volumes[k] += model.hydraulics().cellArea() *
                    (active[c] * fa[2 * c + k] + (bed[c] - active[c] - layers[2 * c]) * f0[2 * c + k] +
                     (layers[2 * c] - layers[2 * c + 1]) * f1[2 * c + k]);
    }
  }
  return volumes;
}

// A sedimentograph of Qs (m3/s of bed material without pores) on the inflow side, its
// fractions and its rate per length from the node string, walls elsewhere.
void feedSediment(Channel& channel, double Qs, const std::vector<double>& fractions) {
  auto& h = channel.model.hydraulics();
  std::vector<double> record = {Qs};
  record.insert(record.end(), fractions.begin(), fractions.end());
  const int rate = mor::sedimentograph::dischargePerWeight(channel.model.classes());
  const int sedimentograph = channel.model.addBoundary(Side::West, mor::Sedimentograph, -1, record);
  h.modifyEdge({sedimentPerLength, rate, mor::sedimentograph::discharge, 0, 0, 0, 0}, 0, 0, sedimentograph);
}

const std::vector<std::string> bedOutputs = {"bottom_elevation",  "active_layer_thickness", "active_layer_fractions",
                                             "sublayer_elevations", "sublayer_fractions0",  "sublayer_fractions1"};

// In uniform flow every cell's stored capacity is 8 (θ - 0.047)^1.5 sqrt((s - 1) g d^3) with
// θ = n^2 u^2 / (h^(1/3) (s - 1) d), along the flow. The bed stays fixed (the capacity kernels
// run, the morphology of the update does not start).
TEST(MorphologyModel, UniformFlowCapacityIsMeyerPeterMueller) {
  const double d = 0.002;
  Channel channel(40, 2, 0.001, 0.03, 10.0, {d});
  channel.model.planBedload();
  channel.model.hydraulics().setParameter(ParameterID::MorphStart, {1e12});
  RunOptions options;
  options.threads = 1;
  options.end = 1500.0;
  options.out = 1500.0;
  options.outputs = {"trsp_capacity"};
  const ModelRun run = runModel("bedload_uniform_flow", channel.model.spec(channel.model.command()), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();

  const std::vector<double> state = run.stored("CellsAll/HydState", 1);
  const std::vector<double> capacity = run.stored("CellsAll/BedTCap1", 1);
  const auto& h = channel.model.hydraulics();
  int checked = 0;
  for (int cell = 0; cell < h.mesh().cellCount; ++cell) {
    const double x = h.centroid(cell)[0];
    if (x < 50.0 || x > 150.0) continue;
    const double depth = state[3 * cell] + channel.S * x;
    const double u = std::hypot(state[3 * cell + 1], state[3 * cell + 2]) / depth;
    const double theta = channel.n * channel.n * u * u / (std::cbrt(depth) * s1 * d);
    const double expected = 8 * std::pow(theta - 0.047, 1.5) * std::sqrt(s1 * g * d * d * d);
    const double cx = capacity[2 * cell], cy = capacity[2 * cell + 1];
    EXPECT_NEAR(std::hypot(cx, cy), expected, 0.01 * expected) << "cell at x = " << x;
    // Along the flow.
    EXPECT_NEAR(cx * state[3 * cell + 2] - cy * state[3 * cell + 1], 0.0, 1e-12) << "cell at x = " << x;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The bed gains Qs t / (1 - p) by every output; the flow moves the sediment inside, walls keep
// it in.
TEST(MorphologyModel, SedimentographFeedsTheBedVolume) {
  const double Qs = 0.002;
  Channel channel(20, 2, 0.001, 0.03, 10.0, {0.002});
  feedSediment(channel, Qs, {1.0});
  channel.model.planBedload();
  RunOptions options;
  options.threads = 1;
  options.end = 200.0;
  options.out = 50.0;
  options.outputs = {"bottom_elevation"};
  const ModelRun run = runModel("bedload_sedimentograph", channel.model.spec(channel.model.command()), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const double initial = bedVolume(channel.model, run.stored("CellsAll/BottomEl", 0));
  for (int index = 1; index <= 4; ++index) {
    const double gained = bedVolume(channel.model, run.stored("CellsAll/BottomEl", index)) - initial;
    const double expected = Qs * 50.0 * index / (1 - porosity);
    EXPECT_NEAR(gained, expected, 1e-8 * expected) << "output " << index;
  }
}

// The sediment-fed channel with a bed tilted across, with the bed-load direction of the flow's
// curvature and the lateral bed slope, and the critical Shields stress of the local bed slope:
// the emulated device gives the OpenMP program's bed and layers to 1e-9.
TEST(MorphologyModel, BedloadDirectionAndLocalSlopeAgreeOnTheEmulatedDevice) {
  Channel channel(20, 2, 0.001, 0.03, 10.0, {0.002});
  feedSediment(channel, 0.002, {1.0});
  auto& h = channel.model.hydraulics();
  h.setBed([](double x, double y) { return -0.001 * x + 0.01 * y; });
  h.setParameter(ParameterID::BedloadInts, {1, 1});
  h.setParameter(ParameterID::BedloadCurvature, {7.0});
  h.setParameter(ParameterID::BedloadLatSlopeFact, {1.5});
  h.setParameter(ParameterID::BedloadLatSlopeExp, {0.5});
  h.setParameter(ParameterID::BedGradientType, {1});
  h.setParameter(ParameterID::ReposeAngle, {0.6});
  h.setParameter(ParameterID::IncipientMotType, {2});
  channel.model.planBedload();
  for (KernelID id : {KernelID::CalCCurvature, KernelID::CalcBedGradient, KernelID::LocalBedSlope}) h.plan(id);
  std::string command = channel.model.command();
  for (const auto& [key, extra] : {std::pair<std::string, std::string>{R"("BEDLOAD":{)", R"("DIRECTION":{"CURVATURE":{"factor":7},"LATERAL_SLOPE":{"factor":1.5}},)"},
                                   {R"("MORPHOLOGY":{)", R"("INCIPIENT_MOTION":{"type":"local_slope"},)"}}) {
    const std::size_t at = command.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    command.insert(at + key.size(), extra);
  }
  const auto spec = channel.model.spec(command);
  RunOptions options;
  options.threads = 1;
  options.end = 100.0;
  options.out = 50.0;
  options.outputs = bedOutputs;
  const ModelRun run = runModel("bedload_direction", spec, options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  expectEmulatedDeviceAgrees("bedload_direction", spec, options, run,
                             {"CellsAll/BottomEl", "CellsAll/AcLThick", "CellsAll/HydState"});
}

// Two classes moved by the flow between walls: the bed volume and the volume of each class stay.
TEST(MorphologyModel, WallsKeepTheVolumeOfEveryClass) {
  Channel channel(20, 2, 0.001, 0.03, 10.0, {0.001, 0.004});
  channel.model.setFractions({0.3, 0.7});
  channel.model.planBedload();
  RunOptions options;
  options.threads = 1;
  options.end = 200.0;
  options.out = 100.0;
  options.outputs = bedOutputs;
  const ModelRun run = runModel("bedload_walls", channel.model.spec(channel.model.command()), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const std::array<double, 2> initial = classVolumes(channel.model, run, 0);
  const std::vector<double> bed0 = run.stored("CellsAll/BottomEl", 0), bed2 = run.stored("CellsAll/BottomEl", 2);
  EXPECT_NEAR(bedVolume(channel.model, bed2), bedVolume(channel.model, bed0), 1e-10);
  double moved = 0;
  for (std::size_t c = 0; c < bed0.size(); ++c) moved = std::max(moved, std::fabs(bed2[c] - bed0[c]));
  EXPECT_GT(moved, 1e-3);  // the bed did change
  for (int index = 1; index <= 2; ++index) {
    const std::array<double, 2> now = classVolumes(channel.model, run, index);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(now[k], initial[k], 1e-9) << "class " << k + 1 << ", output " << index;
  }
}

// The bed after 20 s of the sediment-fed channel of two classes: one and fifteen threads and the
// sequential program agree to round-off, single precision within 3e-5 m (the bed moves by up to
// about 4e-3 m), the emulated device (korv_gpu_test_worker) within 1e-9 m, alone and with the
// data-series loops on the host. The threads wait passively, so that a loaded machine does not
// stall them.
TEST(MorphologyModel, ThreadCountsPrecisionsAndDevicesAgree) {
  Channel channel(20, 2, 0.001, 0.03, 10.0, {0.001, 0.004});
  feedSediment(channel, 0.002, {0.5, 0.5});
  channel.model.planBedload();
  const auto bedAfter = [&](const std::string& program, int threads, std::vector<std::string> extra = {}) {
    RunOptions options;
    options.extraArguments = extra;
    options.end = 20.0;
    options.out = 20.0;
    options.outputs = {"bottom_elevation"};
    options.program = program;
    options.threads = threads;
    const ModelRun run = runModel("bedload_" + program + "_" + std::to_string(threads) + (extra.empty() ? "" : "_mixed"),
                                  channel.model.spec(channel.model.command()), options);
    EXPECT_EQ(run.result.exitCode, 0) << run.printed();
    return run.result.exitCode == 0 ? run.stored("CellsAll/BottomEl", 1) : std::vector<double>{};
  };
  setenv("OMP_WAIT_POLICY", "passive", 1);
  const std::vector<double> one = bedAfter("KRv4_KORVHPC_omp", 1);
  const std::vector<double> fifteen = bedAfter("KRv4_KORVHPC_omp", 15);
  const std::vector<double> sequential = bedAfter("KRv4_KORVHPC_seq", 1);
  const std::vector<double> single = bedAfter("KRv4_KORVHPC_omp_single", 1);
  const std::vector<double> device = bedAfter("korv_gpu_test_worker", 1);
  const std::vector<double> mixed = bedAfter("korv_gpu_test_worker", 1, {"--mixed"});
  unsetenv("OMP_WAIT_POLICY");
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(fifteen.size(), one.size());
  ASSERT_EQ(sequential.size(), one.size());
  ASSERT_EQ(single.size(), one.size());
  ASSERT_EQ(device.size(), one.size());
  ASSERT_EQ(mixed.size(), one.size());
  const std::vector<double> initial = channel.model.spec(channel.model.command()).arrays.at(DataID::BottomEl);
  double moved = 0;
  for (std::size_t c = 0; c < one.size(); ++c) {
    moved = std::max(moved, std::fabs(one[c] - initial[c]));
    EXPECT_NEAR(fifteen[c], one[c], 1e-13) << c;
    EXPECT_NEAR(sequential[c], one[c], 1e-13) << c;
    EXPECT_NEAR(single[c], one[c], 3e-5) << c;
    EXPECT_NEAR(device[c], one[c], 1e-9) << c;
    EXPECT_NEAR(mixed[c], one[c], 1e-9) << c;
  }
  EXPECT_GT(moved, 1e-4);
}

// Grain classes that the bed-load loops cannot index, and the HLL solver for two classes, stop
// the program at load with exit code 1 and no results file.
TEST(MorphologyModel, UnrunnableGrainClassesAreRefusedAtLoad) {
  struct Case {
    const char* name;
    ParameterID parameter;
    std::vector<double> value;
    const char* message;
  };
  const Case cases[] = {
      {"count", ParameterID::NGrains, {11}, "the model has 11 grain classes (parameter NGrains), expected 1 to 10."},
      {"groups", ParameterID::ActiveFractions, {1, 1, 0, 0}, "(parameter ActiveFractions) are (1, 1, 0, 0), expected"},
      {"diameter", ParameterID::MeanGrainSize, {0.001, -0.002, 0, 0, 0, 0, 0, 0, 0, 0},
       "the diameter of grain class 2 (parameter MeanGrainSize) is -0.002 m, expected a positive diameter."},
      {"solver", ParameterID::BedloadFluxType, {1}, "choose the solver \"Upwind\"."},
  };
  for (const Case& c : cases) {
    MorphologyModel model(4, 2, 5.0, {0.001, 0.002});
    model.hydraulics().setSurface([](double, double) { return 1.0; });
    model.planBedload();
    model.hydraulics().setParameter(c.parameter, c.value);
    RunOptions options;
    options.threads = 1;
    options.end = 10.0;
    options.out = 10.0;
    const ModelRun run = runModel(std::string("bedload_refused_") + c.name, model.spec(model.command()), options);
    EXPECT_EQ(run.result.exitCode, 1) << c.name;
    EXPECT_NE(run.result.err.find(std::string(" -> Initializing the simulation failed: ")), std::string::npos)
        << c.name << ": " << run.result.err;
    EXPECT_NE(run.result.err.find(c.message), std::string::npos) << c.name << ": " << run.result.err;
    EXPECT_FALSE(std::filesystem::exists(run.folder + "/results.h5")) << c.name;
  }
}

}  // namespace
