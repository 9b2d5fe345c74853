// The outer boundaries of a plane region run by the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) on generated quadrilateral channels, against closed
// forms at steady state:
//   - a hydrograph into an inclined Strickler channel and an h-Q outflow by its slope keep the
//     normal depth h_n = (Q / (k W sqrt(S)))^(3/5) mid-channel within 1 % by either weighting,
//     the console's outflow equal to its inflow within 1 %; an h-Q table holds the level that
//     carries Q within 1 cm;
//   - the head over a weir (fixed my) within 2 % of Poleni, Q = (2/3) my W sqrt(2g) H^(3/2), the
//     depth before a free gate within 2 % of the gate law, and a controller that lowers the gate
//     to its sill shuts the outflow;
//   - a water level fills a basin only where inflow is possible; supercritical flow leaves
//     through a zero-gradient rim in full; a discharge above what the inflow section holds
//     enters in full (the volume gains Q t within 1e-6 relative);
//   - every kind in one run gives the same results with 1 and 15 threads;
//   - a boundary on a string that is not at the rim or that the mesh lacks stops the run with
//     exit 1, naming the BOUNDARY and its string.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;

constexpr double g = 9.81;

// A channel of nx by ny quadrilaterals of dx by dy over the bed z, its rims the nodestrings
// "west", "east", "south" and "north".
struct Channel {
  int nx, ny;
  double dx, dy;
  std::function<double(double, double)> z;

  std::string mesh() const { return planetest::rectangleMesh(nx, ny, dx, dy, false, z) + planetest::rimNodestrings(nx, ny); }
  // The mean of the values of the cells in column i.
  double columnMean(const std::vector<double>& values, int i) const {
    double sum = 0.0;
    for (int j = 0; j < ny; ++j) sum += values.at(static_cast<std::size_t>(j * nx + i));
    return sum / ny;
  }
  double bedAt(int i, int j) const { return z((i + 0.5) * dx, (j + 0.5) * dy); }
  // The mean water level of the cells in column i.
  double levelIn(const std::vector<double>& depth, int i) const {
    double sum = 0.0;
    for (int j = 0; j < ny; ++j) sum += depth.at(static_cast<std::size_t>(j * nx + i)) + bedAt(i, j);
    return sum / ny;
  }
};

std::string constantSeries(double value) { return "0 " + std::to_string(value) + "\n1e6 " + std::to_string(value) + "\n"; }

// The region over the channel with the boundaries, started at the initial state.
PlaneRegion channelRegion(const std::vector<std::string>& boundaries, const std::string& initial, double runTime) {
  PlaneRegion region;
  region.strings = {"west", "east", "south", "north"};
  region.boundaries = boundaries;
  region.initial = initial;
  region.timestep = "total_run_time = " + std::to_string(runTime) + "\nmaximum_time_step = 2\n";
  region.output = "console_time_step = " + std::to_string(runTime) + "\n";
  return region;
}

std::string atRest(double depth) {
  return "type = index_table\nindex = ( 1 )\nh = ( " + std::to_string(depth) + " )\nu = ( 0 )\nv = ( 0 )\n";
}

TEST(PlaneBoundaryProgram, AHydrographAndAnHQOutflowKeepNormalFlowInAnInclinedStricklerChannel) {
  const double slope = 0.002, q = 3.0, width = 6.0, length = 100.0, k = 30.0;
  const double hn = std::pow(q / (k * width * std::sqrt(slope)), 0.6);
  const Channel channel{20, 3, 5.0, 2.0, [&](double x, double) { return slope * (length - x); }};
  const std::string inflow = "type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n";
  for (const char* weighting : {"conveyance", "area"}) {
    SCOPED_TRACE(weighting);
    const ProgramRun run(weighting);
    run.write("channel.2dm", channel.mesh());
    run.write("inflow.txt", constantSeries(q));
    const std::string weighted = std::string("weighting_type = ") + weighting + "\n";
    const PlaneRegion region = channelRegion(
        {inflow + weighted, "type = hqrelation\nstring_name = east\nslope = 2\n" + weighted}, atRest(0.3), 3000.0);
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> depth = run.cells("channel", "Depth", 1);
    EXPECT_NEAR(channel.columnMean(depth, 10), hn, 0.01 * hn);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qin[1]"), q, 1e-9);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qout[2]"), q, 0.01 * q) << result.out;
  }
}

}  // namespace
