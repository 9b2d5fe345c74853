// The direction of the bed load through the programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup
// -> KRv4_KORVMD_omp), in a closed flume of 50 m x 10 m (triangles of 5 m x 2.5 m, 5 mm sand)
// whose water runs at 1.5 m/s, 1 m deep, after its first step of 0.1 ms (the flow has not
// changed yet): on a bed tilted across the flow the bed load turns downslope; straight flow keeps its
// dynamic bend radius straight.
#include "BedloadProgramSupport.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::historyRowAt;
using planetest::ProgramRun;

Flume runningFlume(const std::string& direction, const std::string& output) {
  Flume model;
  model.nx = 10;
  model.ny = 4;
  model.dx = 5.0;
  model.dy = 2.5;
  model.depth = 1.0;
  model.u = 1.5;
  model.runTime = 1e-4;
  model.initialStep = 1e-4;
  model.diameters = "5";
  model.bedMaterial = planetest::singleClassBed();
  model.bedloadExtra = "DIRECTION {\n" + direction + "}\n";
  model.output = output;
  return model;
}

// A 5 % tilt towards the north (to the left of the flow): tan(delta) = 1.5 (0.047 / theta)^0.5
// 0.05 with theta = u^2 / (c_f^2 (s - 1) g d), c_f = 30 h^(1/6) / sqrt(g); the bed load across
// the south rim per metre over that across the middle column per metre (the stringdefs' Qsed),
// within 1 %.
TEST(PlaneBedloadDirectionProgram, ACrossTiltedBedTurnsTheBedLoadDownslope) {
  const double s = 0.05, h = 1.0, u = 1.5, g = 9.81, d = 0.005;
  Flume model = runningFlume("   lateral_transport_type = lateral_bed_slope\n   lateral_index = ( 1 )\n",
                             "SPECIAL_OUTPUT {\n   type = stringdef_history\n   stringdefs = ( south mid )\n"
                             "   stringdef_values = ( Qsed )\n   output_time_step = 1e-4\n}\n");
  model.crossSlope = s;
  model.strings = {"south", "mid"};
  const ProgramRun run;
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> across = historyRowAt(run, "flume_sd_south_th.dat", 1e-4);
  const std::vector<double> along = historyRowAt(run, "flume_sd_mid_th.dat", 1e-4);
  ASSERT_EQ(across.size(), 2u);
  ASSERT_EQ(along.size(), 2u);
  const double cf = 30.0 * std::pow(h, 1.0 / 6.0) / std::sqrt(g);
  const double theta = u * u / (cf * cf) / (1.65 * g * d);
  const double tanDelta = 1.5 * std::sqrt(0.047 / theta) * s;
  const double measured = (across[1] / (model.nx * model.dx)) / (along[1] / (model.ny * model.dy));
  EXPECT_NEAR(measured, tanDelta, 0.01 * tanDelta);
}

// Velocity vectors all along x: every cell's radius (the element table's radius_curvature) is
// the straight 1e15 after the first update, which the first step takes (fmod(t, 60 s) <= dt).
TEST(PlaneBedloadDirectionProgram, StraightFlowKeepsTheBendRadiusStraight) {
  const Flume model = runningFlume(
      "   lateral_transport_type = curvature_effect_dynamic\n   lateral_index = ( 1 )\n"
      "   radius_calculation_type = velocity_vectors\n   initial_radius = 5000\n",
      "SPECIAL_OUTPUT {\n   type = element_centered\n   values = ( radius_curvature )\n   format = ascii\n"
      "   output_time_step = 1e-4\n}\n");
  const ProgramRun run;
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  std::istringstream lines(korv::testing::readTextFile(run.folder() + "/flume_els.dat"));
  std::string line;
  std::vector<double> radii;
  bool first = false;  // the output after the first step
  while (std::getline(lines, line)) {
    if (line.rfind("# Output at t = ", 0) == 0) {
      if (first) break;
      first = std::stod(line.substr(16)) == 1e-4;
    } else if (first && !line.empty() && line[0] != '#') {
      std::istringstream fields(line);
      std::vector<double> row;
      for (double value; fields >> value;) row.push_back(value);
      radii.push_back(row.back());
    }
  }
  ASSERT_EQ(radii.size(), 80u);
  for (std::size_t c = 0; c < radii.size(); ++c) EXPECT_DOUBLE_EQ(radii[c], 1e15) << "cell " << c + 1;
}

}  // namespace
