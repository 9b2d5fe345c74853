// Whole models on a device against the OpenMP program: the test worker runs the simulation on
// the emulated device (korv_gpu_test_worker, host buffers as device copies), alone and with
// --mixed (the data-series loops on the host, as the mixed programs run them). A missed copy
// between host and device or a missed mark of written data shows as a difference. The same
// models on a CUDA device run where one is present.
#include "HydraulicModel.h"
#include "ModelRuns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::damBreakModel;
using simulation::testing::expectSameResults;
using simulation::testing::HydraulicModel;
using simulation::testing::ModelRun;
using simulation::testing::RunOptions;
using simulation::testing::runModel;
using simulation::testing::RunfileSpec;
using simulation::testing::Side;

struct Comparison {
  const char* name;
  RunfileSpec spec;
  RunOptions options;
  std::vector<std::string> results;  // stored results compared at every output
};

// The model on the given device program (with its extra arguments) and on the OpenMP program
// (run once, into `reference`), compared at every output time.
void compareWithOpenMP(const Comparison& c, std::optional<ModelRun>& reference, const std::string& program,
                       const std::vector<std::string>& extra) {
  RunOptions options = c.options;
  options.program = program;
  options.extraArguments = extra;
  const std::string label = std::string(c.name) + "_" + program + (extra.empty() ? "" : "_mixed");
  const ModelRun run = runModel(label, c.spec, options);
  if (run.result.out.find("no CUDA device available") != std::string::npos ||
      run.result.err.find("no CUDA device available") != std::string::npos) {
    GTEST_SKIP() << run.printed();
  }
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  if (!reference) reference = runModel(std::string(c.name) + "_omp", c.spec, c.options);
  ASSERT_EQ(reference->result.exitCode, 0) << reference->printed();
  SCOPED_TRACE(label);
  expectSameResults(run, *reference, c.results, c.options, 1e-9);
}

const char* hydraulicsCommand =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001}}}}}})";

// Stoker's dam break (1 m against 0.1 m) over 10 s.
Comparison stokerDamBreak() {
  RunOptions options;
  options.end = 10.0;
  options.out = 5.0;
  return {"stoker", damBreakModel(2.0, 0.1).spec(hydraulicsCommand), options, {"CellsAll/HydState"}};
}

// A dam break onto a dry bed 0.5 m lower, over 10 s: cells at the front drain down the step, so
// their outflows are scaled in place.
Comparison dryStepDamBreak() {
  RunOptions options;
  options.end = 10.0;
  options.out = 5.0;
  HydraulicModel model = damBreakModel(2.0, 0.0);
  model.setBed([](double x, double) { return x < 100.0 ? 0.0 : -0.5; });
  model.setSurface([](double x, double) { return x < 100.0 ? 1.0 : -0.5; });
  return {"dry_step", model.spec(hydraulicsCommand), options, {"CellsAll/HydState"}};
}

// A 200 m channel with Manning friction fed by a hydrograph from a series (5 to 15 m3/s over
// 100 s) through a "uniform_in" boundary, drained by "uniform_out", with rain from a series on its
// upper half: all four data-series loops, the boundary fluxes and the sources run every step.
Comparison seriesInflowChannel() {
  const double S = 0.001, n = 0.03;
  HydraulicModel model(40, 2, 5.0);
  model.setBed([=](double x, double) { return -S * x; });
  model.setSurface([=](double x, double) { return -S * x + 0.3; });
  model.setCellArray(DataID::Friction, std::vector<double>(model.mesh().cellCount, n));
  model.setParameter(ParameterID::FrictionOn, {1});
  model.setParameter(ParameterID::FrictionType, {1});
  const int upstream = model.addNodeStringOnSide(Side::West);
  model.addNodeStringAcross(20);
  const int inflow = model.addBoundary(Side::West, 100, -1, 0, {0.0, S, 0.0});
  model.addBoundary(Side::East, 104, 1, 0, {S});
  model.interpolateEdge(model.addSeries({{0.0, 5.0}, {100.0, 15.0}, {1e6, 15.0}}), 0, upstream, inflow, 0);
  model.modifyEdge({1, 2, 0, 0, 0, 0, 0}, upstream, upstream, inflow);  // discharge per node-string length
  std::vector<int> upperHalf;
  for (int cell = 0; cell < model.mesh().cellCount; ++cell)
    if (model.centroid(cell)[0] < 100.0) upperHalf.push_back(cell);
  const int rain = model.addSource(upperHalf, 10);
  model.interpolateCell(model.addSeries({{0.0, 0.0}, {60.0, 360.0}, {1e6, 360.0}}), rain, 0);
  model.modifyCell({7, 1, 0, 0, 0, 0, 0}, rain);  // mm/h to m/s
  model.planShallowWaterCore();
  for (KernelID id : {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification,
                      KernelID::HydBoundaryFluxes, KernelID::CellDataInterpolation, KernelID::CellDataModification,
                      KernelID::HydSource, KernelID::HydFriction})
    model.plan(id);
  model.planOnce(KernelID::InitFrictionFeatures);

  const char* command =
      R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
      R"("FRICTION":{"type":"manning"},"BOUNDARY":{"STANDARD":[{"string":"a"}]},"SOURCE":{"REGIONS":[{"region":"b"}]}},)"
      R"("GEOMETRY":{"STRINGDEF":[{"name":"a"}],"REGIONDEF":[{"name":"b"}]}}}}})";
  RunOptions options;
  options.end = 200.0;
  options.out = 100.0;
  options.outputs = {"ns_hyd_discharge"};
  return {"series_inflow", model.spec(command), options, {"CellsAll/HydState", "NodeStrg/HydState"}};
}

// The Stoker dam break with a velocity limit of 1.2 m/s (below the bore's speed) and flood
// tracking (started once, then every step). The flood record is no stored result: it launches
// unchecked.
Comparison damBreakExtras() {
  HydraulicModel model = damBreakModel(2.0, 0.1);
  model.setParameter(ParameterID::MaxVelocity, {1.2});
  model.planOnce(KernelID::InitHydFlood);
  for (KernelID id : {KernelID::HydLimitVel, KernelID::HydFlood}) model.plan(id);
  RunOptions options;
  options.end = 10.0;
  options.out = 5.0;
  const char* command =
      R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001,"max_velocity":1.2},)"
      R"("FLOOD":{"tracking_timestep":1.0}}}}}})";
  return {"extras", model.spec(command), options, {"CellsAll/HydState"}};
}

// How the GPU launcher tables launch the kernels of these models: direct; through maps in one
// pass over the set (core-then-rest: no mapped data written by two elements); or colour by
// colour from a plan. The time step is gathered by the flux loops here, so TimeStepCalculation
// runs no loop of its own; the cell values the internal fluxes read (HydCellValues) and the
// outflow factors (HydOutflowLimit) are loops of the cells, and the outflow scaling
// (HydOutflowScaling, only in a step where some cell drains) writes each edge's own flux: none
// of them writes through a map. In a step without scaling the update reads the flux sums the
// outflow factors kept (UpdateFromSums, direct).
enum class Launch { Direct, OnePass, Coloured };
const std::map<std::string, Launch> launcherTable = {
    {"InitCellHydFeatures", Launch::Direct},       {"InitFrictionFeatures", Launch::Direct},
    {"InitHydFlood", Launch::Direct},              {"HydFlood", Launch::Direct},
    {"HydLimitVel", Launch::Direct},
    {"HydFriction", Launch::Direct},               {"HydCellValues", Launch::Direct},
    {"HydOutflowLimit", Launch::OnePass},          {"HydOutflowScaling", Launch::OnePass},
    {"HydWallBFluxes", Launch::OnePass},           {"HydInternalFluxes", Launch::OnePass},
    {"Update", Launch::OnePass},                   {"UpdateFromSums", Launch::Direct},
    {"NodeStringHydStateCalc", Launch::OnePass},
    {"EdgeDataInterpolation", Launch::OnePass},    {"CellDataInterpolation", Launch::OnePass},
    {"HydBoundaryFluxes", Launch::OnePass},        {"EdgeDataModification", Launch::Coloured},
    {"CellDataModification", Launch::Coloured},    {"HydSource", Launch::Coloured}};

// The worker's lines " -> device loop <name>: <calls> calls, <launches> launches, widest call
// <n>, direct|through maps" checked against the table; returns the loops seen.
std::set<std::string> checkLaunchForms(const std::string& printed) {
  std::set<std::string> seen;
  std::istringstream lines(printed);
  const std::regex form(R"( -> device loop (\w+): \d+ calls, \d+ launches, widest call (\d+), (direct|through maps))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, form)) continue;
    const auto expected = launcherTable.find(m[1]);
    if (expected == launcherTable.end()) {
      ADD_FAILURE() << "no launch form for " << line;
      continue;
    }
    seen.insert(m[1]);
    const bool direct = m[3] == "direct";
    EXPECT_EQ(direct, expected->second == Launch::Direct) << line;
    if (expected->second == Launch::OnePass) {
      EXPECT_EQ(m[2], "1") << line;
    }
  }
  return seen;
}

TEST(EmulatedDevice, KernelsLaunchAsTheLauncherTablesSay) {
  std::set<std::string> seen;
  for (const Comparison& c : {stokerDamBreak(), dryStepDamBreak(), seriesInflowChannel(), damBreakExtras()}) {
    RunOptions options = c.options;
    options.program = "korv_gpu_test_worker";
    const ModelRun run = runModel(std::string("launch_forms_") + c.name, c.spec, options);
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();
    const std::set<std::string> loops = checkLaunchForms(run.result.out);
    seen.insert(loops.begin(), loops.end());
  }
  for (const auto& entry : launcherTable) EXPECT_EQ(seen.count(entry.first), 1u) << entry.first << " never launched";
}

TEST(EmulatedDevice, DamBreakSeriesInflowAndHydraulicExtrasMatchTheOpenMPProgram) {
  for (const Comparison& c : {stokerDamBreak(), dryStepDamBreak(), seriesInflowChannel(), damBreakExtras()}) {
    SCOPED_TRACE(c.name);
    std::optional<ModelRun> reference;
    compareWithOpenMP(c, reference, "korv_gpu_test_worker", {});
    compareWithOpenMP(c, reference, "korv_gpu_test_worker", {"--mixed"});
  }
}

#ifdef KORV_CUDA_PROGRAMS
bool hasNoDevice(const simulation::testing::ProgramResult& result) {
  return result.err.find(" -> no CUDA device available: ") != std::string::npos;
}

// Without a usable device the six programs stop at start with the device message and exit code 1,
// after the thread line of -n 4, and leave no results file; the front passes the exit code on.
TEST(CudaPrograms, RefuseToRunWithoutADevice) {
  RunOptions options;
  options.threads = 4;
  struct Program {
    const char* name;
    const char* label;
  };
  for (const Program p : {Program{"KRv4_KORVHPC_cuda", "cuda"}, Program{"KRv4_KORVHPC_cuda_single", "cuda"},
                          Program{"KRv4_KORVHPC_cudaO", "cuda-OpenMP"}, Program{"KRv4_KORVHPC_cudaO_single", "cuda-OpenMP"},
                          Program{"KRv4_KORVHPC_cudaC", "cuda-sequential"},
                          Program{"KRv4_KORVHPC_cudaC_single", "cuda-sequential"}}) {
    SCOPED_TRACE(p.name);
    options.program = p.name;
    const ModelRun run = runModel(std::string("refused_") + p.name, damBreakModel(20.0, 0.1).spec(hydraulicsCommand), options);
    if (!hasNoDevice(run.result)) GTEST_SKIP() << "a CUDA device is present: " << run.printed();
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_NE(run.result.out.find(std::string("KORVHPC ") + p.label + " binary\n"), std::string::npos) << run.printed();
    EXPECT_NE(run.result.out.find(" -> no parallel run!\n"), std::string::npos) << run.printed();
    EXPECT_FALSE(std::ifstream(run.folder + "/results.h5").good());
  }
  for (const std::vector<std::string>& precision : {std::vector<std::string>{}, std::vector<std::string>{"-s"}}) {
    const ModelRun model = runModel("refused_front", damBreakModel(20.0, 0.1).spec(hydraulicsCommand), options);
    std::vector<std::string> arguments{"simulation.json", "run.h5", "-b", "cuda", "-o", "front.h5"};
    arguments.insert(arguments.end(), precision.begin(), precision.end());
    const simulation::testing::ProgramResult front = simulation::testing::runProgram("KRv4_simulation", arguments, model.folder);
    EXPECT_TRUE(hasNoDevice(front)) << front.out << front.err;
    EXPECT_EQ(front.exitCode, 1);
    EXPECT_FALSE(std::ifstream(model.folder + "/front.h5").good());
  }
}

// The same models on a CUDA device (skipped without one).
TEST(CudaDevice, DamBreakSeriesInflowAndHydraulicExtrasMatchTheOpenMPProgram) {
  for (const Comparison& c : {stokerDamBreak(), dryStepDamBreak(), seriesInflowChannel(), damBreakExtras()}) {
    SCOPED_TRACE(c.name);
    std::optional<ModelRun> reference;
    for (const char* program : {"KRv4_KORVHPC_cuda", "KRv4_KORVHPC_cudaO", "KRv4_KORVHPC_cudaC"})
      compareWithOpenMP(c, reference, program, {});
  }
}
#endif

}  // namespace
