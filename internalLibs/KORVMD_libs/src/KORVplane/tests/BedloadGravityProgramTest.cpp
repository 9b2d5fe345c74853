// Gravitational transport of a plane region through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp): a dry sand pile with 26.6 degree flanks in a closed
// flume collapses to the failure angle of 20 degrees (within 0.5 degree), its volume kept, to
// the same bed on 1 and 15 threads; cycle_step sets the steps between the collapses.
#include "BedloadProgramSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// The steepest bed slope [degrees] over the triangles of the flume's mesh with the node levels.
double steepestSlope(const Flume& model, const std::vector<double>& z, double xFrom, double xTo) {
  double steepest = 0.0;
  const std::size_t row = static_cast<std::size_t>(model.nx) + 1;
  for (int j = 0; j < model.ny; ++j)
    for (int i = 0; i < model.nx; ++i) {
      if (i * model.dx < xFrom || (i + 1) * model.dx > xTo) continue;
      const std::size_t a = static_cast<std::size_t>(j) * row + static_cast<std::size_t>(i);
      const std::size_t b = a + 1, c = a + row + 1, d = a + row;
      // (a, b, c): dz/dx from a to b, dz/dy from b to c; (a, c, d): dz/dx from d to c, dz/dy from a to d.
      const double g1 = std::hypot((z[b] - z[a]) / model.dx, (z[c] - z[b]) / model.dy);
      const double g2 = std::hypot((z[c] - z[d]) / model.dx, (z[d] - z[a]) / model.dy);
      steepest = std::max({steepest, g1, g2});
    }
  return std::atan(steepest) * 180.0 / M_PI;
}

// The pile on nx by ny columns of cells dx by 1 m (40 m long).
Flume sandPile(int cycleStep, int nx = 40, int ny = 2) {
  Flume model;
  model.name = "pile";
  model.nx = nx;
  model.dx = 40.0 / nx;
  model.ny = ny;
  model.dy = 1.0;
  model.wse = -1.0;  // dry
  model.u = 0.0;
  model.runTime = 30.0;
  model.bedMaterial = planetest::singleClassBed(-1.0);
  model.dip = [](double x) { return -1.5 * std::max(0.0, 1.0 - std::fabs(x - 20.0) / 3.0); };
  model.morphologyExtra = "GRAVITATIONAL_TRANSPORT {\n   index = ( 1 )\n   angle_failure_dry = ( 20 )\n"
                          "   angle_failure_wetted = ( 20 )\n   angle_failure_deposited = ( 20 )\n   cycle_step = " +
                          std::to_string(cycleStep) + "\n   max_iterations = 50\n   min_changed_volume = 0\n}\n";
  return model;
}

TEST(PlaneGravityProgram, ADrySandPileCollapsesToItsFailureAngle) {
  const Flume model = sandPile(0);
  std::vector<double> beds[2];
  for (int threads : {1, 15}) {
    const ProgramRun run(std::to_string(threads));
    const korv::testing::ProcessResult result = planetest::runFlume(run, model, threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> start = run.nodes("pile", "z_bed", 0);
    const std::vector<double> end = run.nodes("pile", "z_bed", run.nodeOutputs("pile", "z_bed") - 1);
    EXPECT_NEAR(steepestSlope(model, start, 0.0, 40.0), 26.57, 0.01);
    EXPECT_NEAR(steepestSlope(model, end, 0.0, 40.0), 20.0, 0.5);
    const std::vector<double> areas = planetest::nodeAreas(model);
    double net = 0.0, moved = 0.0;
    for (std::size_t n = 0; n < areas.size(); ++n) {
      net += areas[n] * (end[n] - start[n]);
      moved += areas[n] * std::fabs(end[n] - start[n]);
    }
    EXPECT_GT(moved, 0.1);
    EXPECT_LE(std::fabs(net), 1e-10 * moved);
    beds[threads == 1 ? 0 : 1] = end;
  }
  for (std::size_t n = 0; n < beds[0].size(); ++n) EXPECT_NEAR(beds[0][n], beds[1][n], 1e-12) << n;
}

// On 2400 triangles (several chunks of the plane's loops) the control volumes that slide and
// the changed volume are gathered from the threads in the order one thread takes them: 1 and
// 15 threads leave the same bed after the first steps' collapse, bitwise.
TEST(PlaneGravityProgram, APileOnSeveralChunksCollapsesAlikeOnOneAndFifteenThreads) {
  Flume model = sandPile(0, 200, 6);
  model.runTime = 3.0;
  std::vector<double> beds[2];
  for (int threads : {1, 15}) {
    const ProgramRun run("chunks" + std::to_string(threads));
    const korv::testing::ProcessResult result = planetest::runFlume(run, model, threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    beds[threads == 1 ? 0 : 1] = run.nodes("pile", "z_bed", run.nodeOutputs("pile", "z_bed") - 1);
    const std::vector<double> start = run.nodes("pile", "z_bed", 0);
    EXPECT_NE(beds[threads == 1 ? 0 : 1], start) << "the pile collapses";
  }
  EXPECT_EQ(beds[0], beds[1]);
}

// Steps of 1 s (the dry flume takes the maximum step), the bed written after each: with
// cycle_step 0 the pile collapses in the first step, with 5 in the sixth (its step counter
// passes 5), not before.
TEST(PlaneGravityProgram, CycleStepSetsTheStepsBetweenTheCollapses) {
  for (int cycleStep : {0, 5}) {
    Flume model = sandPile(cycleStep);
    model.runTime = 7.0;
    model.initialStep = 1.0;
    model.restartStep = 1.0;
    const ProgramRun run(std::to_string(cycleStep));
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_EQ(run.nodeOutputs("pile", "z_bed"), 8u);
    const std::vector<double> start = run.nodes("pile", "z_bed", 0);
    const unsigned first = cycleStep == 0 ? 1 : 6;
    for (unsigned k = 1; k < 8; ++k) {
      const std::vector<double> z = run.nodes("pile", "z_bed", k);
      EXPECT_DOUBLE_EQ(run.timeOf("pile", "Depth", k), static_cast<double>(k));
      if (k < first) EXPECT_EQ(z, start) << "cycle_step " << cycleStep << ", step " << k;
      else EXPECT_NE(z, start) << "cycle_step " << cycleStep << ", step " << k;
    }
  }
}

}  // namespace
