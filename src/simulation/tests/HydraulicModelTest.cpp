// Whole-model tests of the shallow-water solver: the simulation programs run generated models
// (initialisation, time step, internal and wall fluxes, explicit update) and their stored states
// are compared with exact solutions: the lake at rest and the dam breaks of Stoker and Ritter.
#include "HydraulicModel.h"
#include "ModelRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using model::DataID;
using simulation::testing::damBreakModel;
using simulation::testing::HydraulicModel;
using simulation::testing::ModelRun;
using simulation::testing::RunOptions;
using simulation::testing::runModel;

constexpr double g = 9.81;
const char* hydraulicsCommand =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001}}}}}})";

// --- Lake at rest -----------------------------------------------------------------------------

// Exact solution: H = H0 and q = 0 for all t (dry cells keep H = zb). Tolerance 1e-12 on H and
// q per cell and on the relative water volume, after 400 s of steps.
TEST(LakeAtRest, SurfaceVelocityAndVolumeStayExactOverABumpyBed) {
  struct Case {
    const char* name;
    double surface;  // 1.0 covers every bump; 0.45 leaves dry islands
  };
  for (const Case c : {Case{"wet", 1.0}, Case{"islands", 0.45}}) {
    HydraulicModel model(16, 8, 1.0);
    model.setBed([](double x, double y) { return 0.3 + 0.25 * std::sin(0.7 * x) * std::cos(0.5 * y); });
    model.setSurface([&](double, double) { return c.surface; });
    model.planShallowWaterCore();
    RunOptions options;
    options.end = 400.0;
    options.out = 100.0;
    const ModelRun run = runModel(std::string("lake_") + c.name, model.spec(hydraulicsCommand), options);
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();

    const std::vector<double> start = run.stored("CellsAll/HydState", 0);
    const std::vector<double> end = run.stored("CellsAll/HydState", 4);
    const std::vector<double> bed = model.spec(hydraulicsCommand).arrays.at(DataID::BottomEl);
    double volumeStart = 0.0, volumeEnd = 0.0;
    int dryCells = 0;
    for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
      const double expected = std::max(c.surface, bed[cell]);
      dryCells += c.surface < bed[cell];
      EXPECT_NEAR(end[3 * cell], expected, 1e-12) << c.name << " cell " << cell;
      EXPECT_NEAR(end[3 * cell + 1], 0.0, 1e-12) << c.name << " cell " << cell;
      EXPECT_NEAR(end[3 * cell + 2], 0.0, 1e-12) << c.name << " cell " << cell;
      volumeStart += (start[3 * cell] - bed[cell]) * model.cellArea();
      volumeEnd += (end[3 * cell] - bed[cell]) * model.cellArea();
    }
    EXPECT_NEAR(volumeEnd / volumeStart, 1.0, 1e-12) << c.name;
    if (c.surface < 1.0) {
      EXPECT_GT(dryCells, 10) << "the islands case has dry cells";
    }
  }
}

// --- Thin film ---------------------------------------------------------------------------------

// A plane of slope 0.001 covered only by a film of 0.1 to 0.9 mm, below the minimum depth of 1 mm,
// run for 200 s at CFLnumber 0.9 with DTmax 100 s: the films still flow between the dry cells, yet
// no depth goes below zero (the mass check's -1e-12 m) and the water volume stays to 1e-12
// relative.
TEST(ThinFilm, DryCellsOnASlopeKeepTheirWaterNonNegative) {
  HydraulicModel model(10, 2, 1.0);
  model.setBed([](double x, double) { return -0.001 * x; });
  model.setSurface([](double x, double y) { return -0.001 * x + 0.0005 + 0.0004 * std::sin(3.0 * x + y); });
  model.setParameter(model::ParameterID::CFLnumber, {0.9});
  model.planShallowWaterCore();
  RunOptions options;
  options.end = 200.0;
  options.out = 200.0;
  const ModelRun run = runModel("thin_film", model.spec(hydraulicsCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  EXPECT_EQ(run.result.out.find("MASS BALANCE PROBLEM"), std::string::npos) << run.result.out;

  const std::vector<double> start = run.stored("CellsAll/HydState", 0);
  const std::vector<double> end = run.stored("CellsAll/HydState", 1);
  const std::vector<double> bed = model.spec(hydraulicsCommand).arrays.at(DataID::BottomEl);
  double volumeStart = 0.0, volumeEnd = 0.0;
  for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
    EXPECT_GE(end[3 * cell] - bed[cell], -1e-12) << "cell " << cell;
    volumeStart += start[3 * cell] - bed[cell];
    volumeEnd += end[3 * cell] - bed[cell];
  }
  EXPECT_NEAR(volumeEnd / volumeStart, 1.0, 1e-12);
  EXPECT_NE(start, end) << "the films flow";
}

// Two triangles of a 10 m square, closed by walls, one holding water and the other dry or
// shallow, trade it back and forth for 60 s at CFLnumber 0.9: no depth goes below zero (the mass
// check's -1e-12 m) and the volume stays to 1e-12 relative.
TEST(ThinFilm, TwoTrianglesOfASquareTradeWaterWithoutNegativeDepths) {
  struct Case { const char* name; double deep, other; };
  for (const Case c : {Case{"deep_dry", 1.0, 0.0}, Case{"thin_dry", 0.02, 0.0}, Case{"deep_shallow", 1.0, 0.05}}) {
    SCOPED_TRACE(c.name);
    HydraulicModel model(1, 1, 10.0);
    model.setBed([](double, double) { return 0.0; });
    model.setSurface([&](double x, double y) { return y < x ? c.deep : c.other; });
    model.planShallowWaterCore();
    RunOptions options;
    options.end = 60.0;
    options.out = 60.0;
    const ModelRun run = runModel(std::string("square_") + c.name, model.spec(hydraulicsCommand), options);
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();
    EXPECT_EQ(run.result.out.find("MASS BALANCE PROBLEM"), std::string::npos) << run.result.out;

    const std::vector<double> end = run.stored("CellsAll/HydState", 1);
    EXPECT_GE(end[0], -1e-12);
    EXPECT_GE(end[3], -1e-12);
    EXPECT_NEAR((end[0] + end[3]) / (c.deep + c.other), 1.0, 1e-12);
    EXPECT_GT(end[3], c.other) << "water reached the other triangle";
  }
}

// --- Stability ----------------------------------------------------------------------------------

// A lake at rest 1 m deep whose triangles alternate between +1 mm and -1 mm (every neighbour out
// of phase, the mode that the upwind dissipation damps least) settles at CFLnumber 0.9: the step
// stays within the stable Courant number, and after 20 s the two triangles of every square
// differ by less than 1 % of the initial 2 mm (what remains is the smooth wave the walls reflect).
// At the Courant number 0.9 itself the ripple would grow by a factor near 2 per step.
TEST(LakeAtRest, RippleOfNeighboursOutOfPhaseDecaysAtCfl09) {
  HydraulicModel model(10, 10, 1.0);
  model.setBed([](double, double) { return 0.0; });
  model.setSurface([](double x, double y) {
    const bool lower = y - std::floor(y) < x - std::floor(x);
    return 1.0 + (lower ? 1e-3 : -1e-3);
  });
  model.planShallowWaterCore();
  RunOptions options;
  options.end = 20.0;
  options.out = 20.0;
  const ModelRun run = runModel("ripple", model.spec(hydraulicsCommand), options);
  ASSERT_EQ(run.result.exitCode, 0) << run.printed();
  const std::vector<double> end = run.stored("CellsAll/HydState", 1);
  for (int square = 0; square < model.mesh().cellCount / 2; ++square) {
    EXPECT_NEAR(end[6 * square], end[6 * square + 3], 2e-5) << "square " << square;
    EXPECT_NEAR(end[6 * square], 1.0, 1e-4) << "square " << square;
  }
}

// --- Dam break ----------------------------------------------------------------------------------

// Depth at x (relative to the dam) and time t after a dam of depth hL breaks onto depth hR (0 for
// a dry bed). Ritter (hR = 0): the rarefaction (2 cL - x/t)^2 / (9 g) reaches the front x = 2 cL t.
// Stoker (hR > 0): the middle depth hm solves 2 (cL - cm) = (hm - hR) sqrt(g (hm + hR) / (2 hm hR)),
// found by Newton; the shock runs at S = hm um / (hm - hR).
double damBreakDepth(double x, double t, double hL, double hR) {
  const double cL = std::sqrt(g * hL);
  const double xi = x / t;
  if (xi <= -cL) return hL;
  const auto rarefaction = [&](double speed) { return (2.0 * cL - speed) * (2.0 * cL - speed) / (9.0 * g); };
  if (hR <= 0.0) return xi < 2.0 * cL ? rarefaction(xi) : 0.0;

  double hm = 0.5 * (hL + hR);
  for (int iteration = 0; iteration < 50; ++iteration) {
    const double s = std::sqrt(0.5 * g * (hm + hR) / (hm * hR));
    const double f = 2.0 * (cL - std::sqrt(g * hm)) - (hm - hR) * s;
    const double ds = -0.25 * g / (s * hm * hm);
    const double df = -g / std::sqrt(g * hm) - (s + (hm - hR) * ds);
    const double step = f / df;
    hm -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  const double cm = std::sqrt(g * hm);
  const double um = 2.0 * (cL - cm);
  const double shock = hm * um / (hm - hR);
  if (xi <= um - cm) return rarefaction(xi);
  return xi < shock ? hm : hR;
}

struct DamBreak {
  const char* name;
  double hRight;
};
const DamBreak damBreaks[] = {{"stoker", 0.1}, {"ritter", 0.0}};
constexpr double damBreakTime = 10.0;

ModelRun runDamBreak(const std::string& name, const HydraulicModel& model, const std::string& program,
                     int threads = 2) {
  RunOptions options;
  options.end = damBreakTime;
  options.out = damBreakTime;
  options.program = program;
  options.threads = threads;
  return runModel(name, model.spec(hydraulicsCommand), options);
}

// Sum of |h - exact| over sum of exact depths, at the cell centroids (all cells have one area).
double relativeL1Error(const HydraulicModel& model, const std::vector<double>& state, double hRight) {
  double error = 0.0, norm = 0.0;
  for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
    const double exact = damBreakDepth(model.centroid(cell)[0] - 100.0, damBreakTime, 1.0, hRight);
    error += std::fabs(state[3 * cell] - exact);
    norm += exact;
  }
  return error / norm;
}

// Exact solutions of Stoker (wet bed, hR = 0.1 m) and Ritter (dry bed) for hL = 1 m at t = 10 s:
// relative L1 error of the depth below 5 % on cells of 2 m and 1 m, and smaller on the finer mesh.
TEST(DamBreak, DepthProfileConvergesToTheExactSolution) {
  for (const DamBreak& c : damBreaks) {
    double previous = 1.0;
    for (double dx : {2.0, 1.0}) {
      const HydraulicModel model = damBreakModel(dx, c.hRight);
      const ModelRun run = runDamBreak(std::string("dambreak_") + c.name + "_" + std::to_string(int(dx * 10)),
                                       model, "KRv4_KORVHPC_omp");
      ASSERT_EQ(run.result.exitCode, 0) << run.printed();
      const double error = relativeL1Error(model, run.stored("CellsAll/HydState", 1), c.hRight);
      EXPECT_LT(error, 0.05) << c.name << " dx " << dx;
      EXPECT_LT(error, previous) << c.name << " dx " << dx << ": refinement must lower the error";
      previous = error;
    }
  }
}

TEST(DamBreak, ExactSolutionMatchesItsClosedForms) {
  // Ritter at the dam: h = 4 hL / 9; Stoker's middle state satisfies both wave relations.
  EXPECT_NEAR(damBreakDepth(0.0, 1.0, 1.0, 0.0), 4.0 / 9.0, 1e-15);
  EXPECT_EQ(damBreakDepth(2.0 * std::sqrt(g) + 1e-9, 1.0, 1.0, 0.0), 0.0);
  const double hm = damBreakDepth(0.999 * 3.0, 1.0, 1.0, 0.1);  // between the fan and the shock
  const double um = 2.0 * (std::sqrt(g) - std::sqrt(g * hm));
  EXPECT_NEAR(um, (hm - 0.1) * std::sqrt(0.5 * g * (hm + 0.1) / (hm * 0.1)), 1e-12);
  EXPECT_GT(hm, 0.1);
  EXPECT_LT(hm, 1.0);
}

// --- Re-run ------------------------------------------------------------------------------------

// A Ritter dam break run from 0 to 10 s, then re-run from its stored state at 5 s to 10 s into the
// same results file, ends with exactly the uninterrupted run's depths and discharges (bitwise):
// the re-run restores every state the scheme carries from one step to the next.
TEST(DamBreak, RerunFromAStoredTimeContinuesExactly) {
  const HydraulicModel model = damBreakModel(2.0, 0.0);
  RunOptions options;
  options.end = damBreakTime;
  options.out = damBreakTime / 2;
  const ModelRun whole = runModel("rerun", model.spec(hydraulicsCommand), options);
  ASSERT_EQ(whole.result.exitCode, 0) << whole.printed();
  const std::vector<double> uninterrupted = whole.stored("CellsAll/HydState", 2);

  std::ofstream(whole.folder + "/rerun.json")
      << R"({"SIMULATION":{"TIME":{"start":5,"end":10,"out":5},"TIMESTEP":{"init":0.01,"minimum":0.0001},)"
      << R"("OUTPUT":[]}})";
  const simulation::testing::ProgramResult rerun = simulation::testing::runProgram(
      options.program, {"-f", "rerun.json", "-r", "run.h5", "-n", "2"}, whole.folder);
  ASSERT_EQ(rerun.exitCode, 0) << rerun.out << rerun.err;
  EXPECT_NE(rerun.out.find(" -> Re-run properly set at 5 [s]"), std::string::npos) << rerun.out;
  EXPECT_EQ(whole.stored("CellsAll/HydState", 2), uninterrupted);
}

// --- Backends and precision ----------------------------------------------------------------------

// The same model on the sequential program and on the OpenMP program with 1 and 15 threads gives
// the same depths and discharges to round-off (1e-12); the single-precision programs stay within a
// relative L1 difference of 1e-5 of double precision.
TEST(DamBreak, BackendsAgreeAndSinglePrecisionStaysClose) {
  const HydraulicModel model = damBreakModel(2.0, 0.1);
  const std::vector<double> reference =
      runDamBreak("backend_seq", model, "KRv4_KORVHPC_seq").stored("CellsAll/HydState", 1);
  for (int threads : {1, 15}) {
    const ModelRun run = runDamBreak("backend_omp_" + std::to_string(threads), model, "KRv4_KORVHPC_omp", threads);
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();
    const std::vector<double> state = run.stored("CellsAll/HydState", 1);
    ASSERT_EQ(state.size(), reference.size());
    for (std::size_t i = 0; i < state.size(); ++i) {
      EXPECT_NEAR(state[i], reference[i], 1e-12) << threads << " threads, value " << i;
    }
  }
  for (const char* program : {"KRv4_KORVHPC_seq_single", "KRv4_KORVHPC_omp_single"}) {
    const ModelRun run = runDamBreak(std::string("backend_") + program, model, program);
    ASSERT_EQ(run.result.exitCode, 0) << run.printed();
    const std::vector<double> state = run.stored("CellsAll/HydState", 1);
    double difference = 0.0, norm = 0.0;
    for (int cell = 0; cell < model.mesh().cellCount; ++cell) {
      difference += std::fabs(state[3 * cell] - reference[3 * cell]);
      norm += reference[3 * cell];
    }
    EXPECT_LT(difference / norm, 1e-5) << program;
  }
}

}  // namespace
