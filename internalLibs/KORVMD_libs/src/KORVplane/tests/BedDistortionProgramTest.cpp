// The random bed distortion of MORPHOLOGY > PARAMETER through the programs: a basin of still
// water 1 m deep over a flat bed whose east half is material 2, distorted every 2 s on index 2.
// Only nodes of index-2 cells away from the boundary cells move, each by 0 or one offset per
// distortion, only in the steps after 2, 4 and 6 s; one seed gives the same bed bitwise on 1 and
// 15 threads, another seed another bed; water shallower than ten offsets and an interval of 0
// leave the bed as it is.
#include "BedloadProgramSupport.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

constexpr int nx = 12, ny = 6;
constexpr double runTime = 7.0;

struct Case {
  const char* name;
  double offset;
  double interval;
  int seed;
  int threads;
  bool moves;
};

// The nodes the distortion may move: those whose cells include index 2 (columns 6 on) and no
// cell with a side on the rim (two nodes in from it).
bool movable(int i, int j) { return i >= nx / 2 && i <= nx - 2 && j >= 2 && j <= ny - 2; }

// The bed at every output (times 0 to 7 s) of the basin run with the case.
std::vector<std::vector<double>> distortedBeds(const Case& c) {
  Flume model;
  model.name = "basin";
  model.nx = nx;
  model.ny = ny;
  model.runTime = runTime;
  model.initialStep = 0.1;
  model.restartStep = 1.0;
  model.diameters = "5";
  model.bedMaterial = "MIXTURE {\n   name = sand\n   volume_fraction = ( 100 )\n}\n"
                      "SOIL_DEF {\n   name = bed\n   LAYER {\n      mixture = sand\n      bottom_elevation = -1\n"
                      "   }\n}\nSOIL_ASSIGNMENT {\n   index = ( 1 2 )\n   soil = ( bed bed )\n}\n";
  std::ostringstream parameter;
  parameter << "distortion_offset = " << c.offset << "\ndistortion_time_interval = " << c.interval
            << "\ndistortion_index = ( 2 )\ndistortion_seed = " << c.seed << "\n";
  model.morphologyParameter = parameter.str();
  const ProgramRun run(c.name);
  run.write("basin.2dm", planetest::mixedRectangleMesh(
                             nx, ny, model.dx, model.dy, [](int, int) { return false; },
                             [](double, double) { return 0.0; }, [](int i, int) { return i >= nx / 2 ? 2 : 1; }));
  planetest::PlaneRegion region = model.region();
  region.initial = "type = index_table\nindex = ( 1 2 )\nwse = ( 1 1 )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, c.threads));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  std::vector<std::vector<double>> beds;
  if (result.exitCode != 0) return beds;
  EXPECT_EQ(result.out.find("Perturbation: is active.") != std::string::npos, c.interval > 0.0) << result.out;
  for (unsigned k = 0; k < run.nodeOutputs("basin", "z_bed"); ++k) beds.push_back(run.nodes("basin", "z_bed", k));
  return beds;
}

TEST(PlaneDistortionProgram, MovesTheListedIndexByTheOffsetEveryIntervalAsItsSeedSays) {
  const Case cases[] = {
      {"seed7", 0.01, 2.0, 7, 1, true},
      {"seed7threads15", 0.01, 2.0, 7, 15, true},
      {"seed8", 0.01, 2.0, 8, 1, true},
      {"shallowerThanTenOffsets", 0.2, 2.0, 7, 1, false},
      {"intervalZero", 0.01, 0.0, 7, 1, false},
  };
  std::vector<std::vector<double>> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::vector<double>> beds = distortedBeds(c);
    ASSERT_EQ(beds.size(), 8u) << "outputs at 0, 1, ..., 7 s";
    int moved = 0;
    for (unsigned k = 1; k < beds.size(); ++k) {
      const bool distortedBefore = c.interval > 0.0 && (k == 3 || k == 5 || k == 7);
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          const std::size_t n = static_cast<std::size_t>(j * (nx + 1) + i);
          const double change = beds[k][n] - beds[k - 1][n];
          if (change == 0.0) continue;
          ++moved;
          EXPECT_TRUE(c.moves && distortedBefore && movable(i, j)) << "node (" << i << ", " << j << ") at " << k << " s";
          EXPECT_NEAR(std::fabs(change), c.offset, 1e-12) << "node (" << i << ", " << j << ") at " << k << " s";
        }
    }
    if (c.moves) EXPECT_GT(moved, 10);
    else EXPECT_EQ(moved, 0);
    if (first.empty()) first = beds;
    else if (c.seed == cases[0].seed && c.moves) EXPECT_EQ(beds, first) << "the same seed";
    else if (c.moves) {
      EXPECT_NE(beds.back(), first.back()) << "another seed";
    }
  }
}

}  // namespace
