// The "mdpm" scheme of the plane's suspended load through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp), against the upwind scheme on the uniform channel of
// triangles (20 m3/s at normal depth, 1.27 m at 1.57 m/s):
//   - a step front of c = 0.001 that enters the clear water: after 60 s its 10-90 % width is at
//     most half of the upwind front's, the balance file's mass error below 1e-10 of the volume
//     that came in, the same on 1 and 15 threads (1e-12);
//   - clear water entering over a bed of fine sand picks it up towards the equilibrium
//     concentration: mdpm reaches the upwind run's concentration far downstream and its
//     adaptation length within 3 %, bed and suspension keeping the sand (1e-9 of the eroded
//     volume).
#include "PlaneTestSupport.h"
#include "SuspensionProgramSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using planetest::Flume;
using planetest::Suspension;
using planetest::ProgramRun;

// The uniform channel of triangles 5 m by 2.5 m with the suspension's blocks.
Flume channel(const Suspension& suspension) {
  Flume model = planetest::uniformChannelFlume();
  model.nx = 40;
  model.ny = 4;
  model.dx = 5.0;
  model.dy = 2.5;
  model.bedload = false;
  model.bedMaterial = planetest::singleClassBed();
  model.morphologyExtra = suspension.block();
  model.output = "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 60\n}\n";
  return model;
}

// Where the concentration, from upstream along the cells' centres, first falls below the level.
double crossing(const std::vector<std::pair<double, double>>& profile, double level) {
  for (std::size_t i = 1; i < profile.size(); ++i)
    if (profile[i - 1].second >= level && profile[i].second < level) {
      const auto& [x0, c0] = profile[i - 1];
      const auto& [x1, c1] = profile[i];
      return x0 + (level - c0) / (c1 - c0) * (x1 - x0);
    }
  return NAN;
}

// The cells' (x, c) at an output, by x; of the cells along the middle of the channel.
std::vector<std::pair<double, double>> profile(const ProgramRun& run, unsigned index) {
  const std::vector<double> c = planetest::concentrations(run, "channel", index);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry("channel");
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (std::fabs(cells[i].y - 5.0) < 2.5) points.emplace_back(cells[i].x, c[i]);
  std::sort(points.begin(), points.end());
  return points;
}

Suspension suspension(const std::string& scheme, const std::string& exchange) {
  Suspension s;
  s.parameter = "number_susp_fractions = 1\nscheme = " + scheme + "\ndiffusion = off\n" + exchange;
  s.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = concentration.txt\nmixture = sand\n",
                  "type = out_down\nstring_name = east\n"};
  return s;
}

TEST(PlaneMdpmProgram, AStepFrontStaysSharperThanUpwindsAndKeepsItsVolume) {
  struct Run {
    const char* scheme;
    int threads;
    double width = 0.0;
    std::vector<double> volumes;
  };
  Run runs[] = {{"upwind", 1, 0.0, {}}, {"mdpm", 1, 0.0, {}}, {"mdpm", 15, 0.0, {}}};
  for (Run& r : runs) {
    Flume model = channel(suspension(r.scheme, "sediment_exchange = off\n"));
    model.runTime = 60.0;
    model.restartStep = 60.0;
    const ProgramRun run(std::string(r.scheme) + std::to_string(r.threads));
    planetest::writeChannelSeries(run);
    run.write("concentration.txt", "0 0.001\n1e6 0.001\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model, r.threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const unsigned last = run.outputs("channel", "suspended_volume0") - 1;
    ASSERT_DOUBLE_EQ(run.timeOf("channel", "suspended_volume0", last), 60.0);
    const auto points = profile(run, last);
    const double x90 = crossing(points, 0.9e-3), x10 = crossing(points, 0.1e-3);
    EXPECT_GT(x90, 50.0) << r.scheme;
    r.width = x10 - x90;
    // Nothing has reached the outlet: the stored volume is what came in.
    r.volumes = run.cells("channel", "suspended_volume0", last);
    const double total = std::accumulate(r.volumes.begin(), r.volumes.end(), 0.0);
    const std::vector<double> row = planetest::lastBalanceRow(run, "channel");
    ASSERT_EQ(row.size(), 13u);
    EXPECT_NEAR(total, -row[6], 1e-8 * total) << r.scheme << ": the inflow of the balance file (nine digits)";
    EXPECT_LE(std::fabs(row[11]), 1e-10 * total) << r.scheme << ": the balance's mass error";
  }
  EXPECT_LE(runs[1].width, 0.5 * runs[0].width) << "mdpm " << runs[1].width << " m, upwind " << runs[0].width << " m";
  for (std::size_t c = 0; c < runs[1].volumes.size(); ++c) EXPECT_NEAR(runs[2].volumes[c], runs[1].volumes[c], 1e-12) << c;
}

// Clear water over fine sand (0.2 mm): C(x) rises from the inflow towards C_eq as 1 - e^(-x /
// L); C_eq from the cells beyond 150 m, L where C reaches (1 - 1/e) C_eq.
TEST(PlaneMdpmProgram, ClearWaterPicksUpTheSandAsUnderTheUpwindScheme) {
  const std::string exchange =
      "sediment_exchange = on\nuse_transport_type_factor = no\ntransport_type_factor = vanrijn\n"
      "factor_depth_reference_height = 0.1\nadaption_length_factor = 1.0\nsink_velocity_type = vanrijn\n"
      "concentration_type = vanrijn\nlimit_pickup_to_bedload = off\ntheta_critical_from_bedload = no\n"
      "exchange_type = concentrations\n";
  double equilibrium[2] = {}, length[2] = {};
  int k = 0;
  for (const char* scheme : {"upwind", "mdpm"}) {
    Flume model = channel(suspension(scheme, exchange));
    model.diameters = "0.2";
    model.runTime = 300.0;
    model.restartStep = 300.0;
    const ProgramRun run(scheme);
    planetest::writeChannelSeries(run);
    run.write("concentration.txt", "0 0\n1e6 0\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model, 1);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto points = profile(run, run.outputs("channel", "suspended_volume0") - 1);
    // Bed and water keep the sand, also where a cell's deposition or outflow would take more
    // than it holds.
    const std::vector<double> row = planetest::lastBalanceRow(run, "channel");
    ASSERT_EQ(row.size(), 13u);
    const double eroded = row[1] - row[9];
    EXPECT_GT(eroded, 0.0) << scheme;
    EXPECT_LE(std::fabs(row[11]), 1e-9 * eroded) << scheme << ": the balance's mass error";
    double sum = 0.0;
    int n = 0;
    for (const auto& [x, c] : points)
      if (x > 150.0) {
        sum += c;
        ++n;
      }
    equilibrium[k] = sum / n;
    for (std::size_t i = 1; i < points.size() && length[k] == 0.0; ++i) {
      const double level = (1.0 - std::exp(-1.0)) * equilibrium[k];
      if (points[i - 1].second < level && points[i].second >= level)
        length[k] = points[i - 1].first +
                    (level - points[i - 1].second) / (points[i].second - points[i - 1].second) *
                        (points[i].first - points[i - 1].first);
    }
    ++k;
  }
  EXPECT_GT(equilibrium[0], 1e-5);
  EXPECT_NEAR(equilibrium[1], equilibrium[0], 0.03 * equilibrium[0]);
  EXPECT_GT(length[0], 5.0);
  EXPECT_NEAR(length[1], length[0], 0.03 * length[0]);
}

}  // namespace
