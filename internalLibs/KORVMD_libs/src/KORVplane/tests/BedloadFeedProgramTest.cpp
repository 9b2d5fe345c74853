// A reach fed with bed load at its capacity, through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp): a flume of 300 m x 10 m of 2 m cells, 2 mm sand,
// 10 m3/s at normal depth on 2 per mill, an h-Q outflow by that slope and an IODown, fed by a
// transport_capacity boundary or by a sediment_discharge series of the capacity, under the
// hydrograph's conveyance and area weightings, on quadrilaterals and on triangles. A side of the
// inlet that lies deeper draws more of the water by its conveyance: the bed load enters with the
// water (the series' discharge is shared by the water each edge lets in), so that side is fed
// what it carries instead of scouring further, and the reach keeps its bed.
#include "BedloadProgramSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// A bed-load BOUNDARY block of the tag lines.
std::string boundary(const std::string& tags) { return planetest::krcBlock("BOUNDARY", tags); }

constexpr double flumeDischarge = 10.0, flumeWidth = 10.0, flumeSlope = 0.002;
// Meyer-Peter and Mueller's capacity of the flume's normal flow (h 0.839 m, theta 0.508) [m3/s].
constexpr double flumeCapacity = 0.009;

struct Feed {
  const char* kind;       // "transport_capacity" or "sediment_discharge"
  const char* weighting;  // of the hydrograph and the outflow
};

void PrintTo(const Feed& feed, std::ostream* out) { *out << feed.kind << ", " << feed.weighting; }

// The flume of the feed and weighting; crossSlope lowers the bed towards the north rim.
Flume fedFlume(const Feed& feed, bool triangles, double crossSlope, double runTime) {
  Flume model;
  model.name = "flume";
  model.nx = 150;
  model.ny = 5;
  model.triangles = triangles;
  model.slope = flumeSlope;
  model.crossSlope = crossSlope;
  model.depth = std::pow(flumeDischarge / (30.0 * flumeWidth * std::sqrt(flumeSlope)), 0.6);
  model.u = flumeDischarge / flumeWidth / model.depth;
  model.runTime = runTime;
  model.restartStep = runTime;
  model.diameters = "2";
  model.bedMaterial = planetest::singleClassBed(-1.0);
  const std::string weighting = std::string("weighting_type = ") + feed.weighting + "\n";
  model.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n" + weighting,
                      "type = hqrelation\nstring_name = east\nslope = 2\n" + weighting};
  model.bedloadExtra =
      boundary(std::string("type = ") + feed.kind + "\nstring_name = west\nmixture = sand\n" +
               (std::string(feed.kind) == "sediment_discharge" ? "file = feed.txt\n" : "")) +
      boundary("type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
  return model;
}

// Runs the flume and gives the bed change of every node at the end.
std::vector<double> bedChange(const ProgramRun& run, const Flume& model, int threads) {
  run.write("inflow.txt", "0 10\n1e6 10\n");
  std::ostringstream rate;
  rate << "0 " << flumeCapacity << "\n1e6 " << flumeCapacity << "\n";
  run.write("feed.txt", rate.str());
  run.write(model.name + ".2dm", model.mesh());
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({model.region()}, threads));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  if (result.exitCode != 0) return {};
  const std::vector<double> start = run.nodes(model.name, "z_bed", 0);
  std::vector<double> change = run.nodes(model.name, "z_bed", run.nodeOutputs(model.name, "z_bed") - 1);
  for (std::size_t n = 0; n < change.size(); ++n) change[n] -= start.at(n);
  return change;
}

double largest(const std::vector<double>& values) {
  double m = 0.0;
  for (double v : values) m = std::max(m, std::fabs(v));
  return m;
}

const Feed feeds[] = {{"sediment_discharge", "conveyance"},
                      {"sediment_discharge", "area"},
                      {"transport_capacity", "conveyance"},
                      {"transport_capacity", "area"}};

// Quadrilaterals over a bed 1 cm lower at the north rim than at the south one: under every
// weighting and feed no node moves by 1 cm in 1 h (a series spread by length under conveyance
// weighting scoured the deeper side of the inlet by 5 cm and raised the other by 7 cm, and
// growing); 1 and 15 threads leave the same bed (1 min). Run by hand for 2 h, the
// four stay within 5 mm.
class PlaneBedloadFeedProgram : public ::testing::TestWithParam<Feed> {
protected:
  // The case in messages.
  std::string name() const { return std::string(GetParam().kind) + "_" + GetParam().weighting; }
};

TEST_P(PlaneBedloadFeedProgram, AReachFedAtCapacityKeepsItsBed) {
  const ProgramRun run;
  const std::vector<double> change = bedChange(run, fedFlume(GetParam(), false, 0.001, 3600.0), 4);
  ASSERT_FALSE(change.empty());
  EXPECT_LT(largest(change), 0.01) << name();
}

// The thread checks take cells of half the width (and the quadrilaterals half the length), so
// that the plane's passes run in several chunks: a plane of one chunk runs on one thread whatever
// it is given. The bed must have moved, or the comparison says nothing.
Flume ofSeveralChunks(Flume model, bool halveTheLength) {
  model.ny *= 2;
  model.dy /= 2.0;
  if (halveTheLength) {
    model.nx *= 2;
    model.dx /= 2.0;
  }
  return model;
}

void expectTheSameBedOnOneAndFifteenThreads(const Flume& model) {
  const ProgramRun one("one"), fifteen("fifteen");
  const std::vector<double> onOne = bedChange(one, model, 1);
  ASSERT_FALSE(onOne.empty());
  EXPECT_GT(largest(onOne), 0.0);
  EXPECT_EQ(onOne, bedChange(fifteen, model, 15)) << "1 and 15 threads, 1 min";
}

TEST(PlaneBedloadFeedThreads, OneAndFifteenThreadsLeaveTheSameBedOfTheFedReach) {
  expectTheSameBedOnOneAndFifteenThreads(ofSeveralChunks(fedFlume(feeds[0], false, 0.001, 60.0), true));
}

// The flume's cells split into triangles all by the same diagonal, on a flat bed, at the
// hydraulic parameters' defaults (the exact Riemann solver, the dynamic depths): under every
// weighting and feed no node moves by 2.5 mm in 30 min (1 cm in 2 h scaled to the test's time;
// 0.3 mm reached; run by hand for 2 h, the four stay within 0.35 mm). Where the cells' levels
// were taken flat to their sides and walls, the flow turned towards the south rim by 2e-3 of its
// speed, which raised the bed along that rim and lowered it along the north one, inlet or not:
// 1 cm in 30 min, 3.6 to 3.9 cm in 2 h. 1 and 15 threads leave the same bed (1 min).
TEST_P(PlaneBedloadFeedProgram, OnTrianglesSplitByOneDiagonalAReachFedAtCapacityKeepsItsBed) {
  const ProgramRun run;
  Flume model = fedFlume(GetParam(), true, 0.0, 1800.0);
  model.parameter = "";
  const std::vector<double> change = bedChange(run, model, 4);
  ASSERT_FALSE(change.empty());
  EXPECT_LT(largest(change), 0.0025) << name();
}

TEST(PlaneBedloadFeedThreads, OneAndFifteenThreadsLeaveTheSameBedOfTheFedTriangles) {
  Flume model = ofSeveralChunks(fedFlume(feeds[2], true, 0.0, 60.0), false);
  model.parameter = "";
  expectTheSameBedOnOneAndFifteenThreads(model);
}

// Each weighting and feed a test of its own, so that the cases run side by side.
INSTANTIATE_TEST_SUITE_P(EveryWeightingAndFeed, PlaneBedloadFeedProgram, ::testing::ValuesIn(feeds),
                         [](const ::testing::TestParamInfo<Feed>& info) {
                           return std::string(info.param.kind) + "_" + info.param.weighting;
                         });

}  // namespace
