// What the plane's hydraulics and bed load read from the grain sizes of the bed, through the
// programs (KRC -> KRv4_converter -> KRv4_KORVMD_setup -> KRv4_KORVMD_omp): the roughness of
// grain_size_friction and the bed forms' reduction from the control volumes' d90, known from the
// first step on; a warning for grain sizes outside those of the bed-load formula.
#include "BedloadProgramSupport.h"

#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

constexpr double channelDischarge = 20.0, channelWidth = 10.0, channelSlope = 0.002;

// Normal depth of the uniform channel under a Strickler value k (wide channel).
double normalDepth(double k) {
  return std::pow(channelDischarge / (k * channelWidth * std::sqrt(channelSlope)), 0.6);
}

// The uniform channel's inflow and an h-Q outflow table of uniform flow under Strickler k.
void writeUniformFlowSeries(const ProgramRun& run, double k) {
  run.write("inflow.txt", "0 20\n1e6 20\n");
  std::ostringstream rating;
  for (int i = 0; i <= 60; ++i) {
    const double h = 0.05 * i;
    rating << h << ' ' << channelWidth * k * std::pow(h, 5.0 / 3.0) * std::sqrt(channelSlope) << '\n';
  }
  run.write("rating.txt", rating.str());
}

// The mean depth of the cells from 60 m to 140 m of the uniform channel at its last output.
double middleDepth(const ProgramRun& run, const Flume& model) {
  const std::vector<double> h = run.cells(model.name, "Depth", run.outputs(model.name, "Depth") - 1);
  double sum = 0.0;
  int count = 0;
  for (int j = 0; j < model.ny; ++j)
    for (int i = 6; i < 14; ++i)
      for (int half = 0; half < 2; ++half) {
        sum += h.at(static_cast<std::size_t>(2 * (j * model.nx + i) + half));
        ++count;
      }
  return sum / count;
}

// grain_size_friction = yes in the uniform channel (default_friction 30): the cells take the
// Strickler value 21.1 / d90^(1/6) of their corners' d90 = 20 mm (k = 40.5), from one class of
// 6.67 mm (d90 = 3 d) or from 80 % of 10 mm and 20 % of 30 mm (d90 interpolated to 20 mm), and
// the channel runs at that value's normal depth, 1.061 m instead of 1.271 m (3 %); the bed is
// held (no BEDLOAD). 1 and 15 threads give the same depths.
TEST(PlaneGrainSizeProgram, GrainSizeFrictionGivesTheNormalDepthOfTheGrainRoughness) {
  struct Case {
    const char* name;
    const char* diameters;
    const char* fractions;
  };
  const double k = 21.1 / std::pow(0.02, 1.0 / 6.0);
  const double expected = normalDepth(k);
  for (const Case& c : {Case{"one", "6.6666666667", "100"}, Case{"two", "10 30", "80 20"}}) {
    std::vector<double> depths[2];
    for (int threads : {1, 15}) {
      Flume model = planetest::uniformChannelFlume();
      model.bedload = false;
      model.runTime = 600.0;
      model.output.clear();
      model.depth = expected;
      model.u = channelDischarge / channelWidth / expected;
      model.diameters = c.diameters;
      model.bedMaterial = planetest::singleClassBed();
      model.bedMaterial.replace(model.bedMaterial.find("( 100 )"), 7, std::string("( ") + c.fractions + " )");
      planetest::PlaneRegion region = model.region();
      region.friction += "grain_size_friction = yes\n";
      const ProgramRun run(std::string(c.name) + std::to_string(threads));
      writeUniformFlowSeries(run, k);
      run.write(model.name + ".2dm", model.mesh());
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_NEAR(middleDepth(run, model), expected, 0.03 * expected) << c.name << ": by hand " << expected;
      depths[threads == 1 ? 0 : 1] = run.cells(model.name, "Depth", run.outputs(model.name, "Depth") - 1);
    }
    EXPECT_EQ(depths[0], depths[1]) << c.name;
  }
}

// The last value of the column of a history file of the run.
double lastHistoryValue(const ProgramRun& run, const std::string& file, std::size_t column) {
  std::istringstream lines(korv::testing::readTextFile(run.folder() + "/" + file));
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#' && line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  std::istringstream values(last);
  double value = std::nan("");
  for (std::size_t c = 0; c <= column && (values >> value); ++c) {
  }
  return value;
}

// Each bedforms_type in the uniform channel (5 mm sand, Strickler 30, Meyer-Peter and Mueller):
// the bed load across the middle is the width times 8 (mu theta - 0.047)^1.5 sqrt((s - 1) g d^3)
// from the depth and speed of the cells there (1 %), with mu = 1 without bed forms, the factor of
// the material (0.7) or of the flat bed (0.6, the channel's 2 per mill below the limit 1), and
// (k / k_grain)^1.5 of Meyer-Peter and Mueller: the cells' Strickler value 30 against
// 21.1 / d90^(1/6) of the one class's d90 = 3 d, 0.593.
TEST(PlaneGrainSizeProgram, EachBedFormKindReducesTheBedLoadByItsFactor) {
  struct Case {
    const char* type;
    const char* tags;
    double mu;
  };
  const double g = 9.81, d = 0.005, k = 30.0;
  const Case cases[] = {
      {"no_bedforms", "", 1.0},
      {"user_defined_bedforms", "bedforms_index = ( 1 )\nbedforms_factor = ( 0.7 )\n", 0.7},
      {"slope_dependent_bedforms", "slope_dependent_bedforms_factor = 0.6\nslope_limit_bedforms = 1.0\n", 0.6},
      {"mpm_bedforms", "", std::pow(k / (21.1 / std::pow(3.0 * d, 1.0 / 6.0)), 1.5)},
  };
  for (const Case& c : cases) {
    Flume model = planetest::uniformChannelFlume();
    model.formula += std::string("bedforms_type = ") + c.type + "\n" + c.tags;
    const ProgramRun run(c.type);
    planetest::writeChannelSeries(run);
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> h = run.cells("channel", "Depth", 1);
    const std::vector<double> u = run.cells("channel", "VelocityX", 1);
    double rate = 0.0;
    int cells = 0;
    for (int j = 0; j < model.ny; ++j)
      for (int i : {model.nx / 2 - 1, model.nx / 2})
        for (int half = 0; half < 2; ++half) {
          const std::size_t cell = static_cast<std::size_t>(2 * (j * model.nx + i) + half);
          const double cf = k * std::pow(h.at(cell), 1.0 / 6.0) / std::sqrt(g);
          const double theta = u.at(cell) * u.at(cell) / (cf * cf) / (1.65 * g * d);
          rate += channelWidth * 8.0 * std::pow(c.mu * theta - 0.047, 1.5) * std::sqrt(1.65 * g * d * d * d);
          ++cells;
        }
    rate /= cells;
    EXPECT_NEAR(lastHistoryValue(run, "channel_sd_mid_th.dat", 1), rate, 0.01 * rate) << c.type << ": by hand " << rate;
  }
}

// A diameter outside the grain sizes a formula was fitted to is a warning naming the class, the
// formula and its range, with a hint where it looks like metres; the run goes on. Meyer-Peter and
// Mueller covers 0.4 to 29 mm, Engelund and Hansen 0.15 to 5 mm.
TEST(PlaneGrainSizeProgram, AGrainSizeOutsideItsFormulasRangeIsAWarning) {
  struct Case {
    const char *formula, *diameters, *warning;
  };
  const Case cases[] = {
      {"mpm", "0.002", "The grain class 1 of 0.002 mm lies outside the grain sizes of the bed-load formula 'mpm' "
                       "(0.4 to 29 mm). GRAIN_CLASS takes its diameters in mm: 0.002 reads as 2 micrometres."},
      {"engelundhansen", "8",
       "The grain class 1 of 8 mm lies outside the grain sizes of the bed-load formula 'engelundhansen' (0.15 to 5 "
       "mm)."},
      {"mpm", "2", ""},
  };
  for (const Case& c : cases) {
    Flume model;
    model.runTime = 2.0;
    model.diameters = c.diameters;
    model.bedMaterial = planetest::singleClassBed();
    model.formula.replace(model.formula.find("mpm"), 3, c.formula);
    const ProgramRun run(std::string(c.formula) + c.diameters);
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string console = Korvella::test::unwrapped(result.err);
    if (*c.warning == '\0')
      EXPECT_EQ(console.find("lies outside the grain sizes"), std::string::npos) << result.err;
    else
      EXPECT_NE(console.find(c.warning), std::string::npos) << result.err;
  }
}

}  // namespace
