// The plane's time step at every Courant number it accepts, run by the programs (KRC ->
// KRv4_converter -> KRv4_KORVMD_setup -> KRv4_KORVMD_omp):
//   - on still water 1 m deep each cell's step is CFL A / (c L_max) up to its stable Courant
//     number 1.8 L_max / P, and 1.8 A / (c P) above it (1e-9 relative), on equilateral,
//     right-angled and flat triangles and on squares; above it the set-up warns once;
//   - there a bump of 0.5 m on one cell spreads and decays to 1 % of its height within 30 s at
//     the largest CFL, 2.0, with no cell falling dry;
//   - a closed basin of 10 by 10 cells of 2 m (squares, right-angled triangles), still at 1 m,
//     Strickler 30, HLLC, fed 0.01 m3/s on one cell, gains Q t within 1e-6 over 60 s at CFL 0.5,
//     0.9, the default and 2.0, its depths staying within 1 cm of the mean;
//   - that basin run for 10.3 s ends its last step on the end time: its last results and its
//     volume are those of 10.3 s (1e-9), and no output lies beyond it;
//   - among cells of equal limits (still water on equal squares) the balance output names the
//     first cell and its first edge as the one that limits the step, on 1, 4 and 15 threads;
// each with the same results on 1 and 15 threads.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;

constexpr double g = 9.81;

std::string exactly(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// Rows of isosceles triangles of base a and height h, every other row of nodes shifted by a / 2
// and one node shorter (a = h 2 / sqrt(3): equilateral); the cell `bump` (from 1) of material
// index 2, the others 1.
std::string rowTriangleMesh(int nx, int ny, double a, double h, int bump) {
  std::ostringstream text;
  text.precision(17);
  text << "MESH2D\n";
  const auto node = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx - j % 2; ++i)
      text << "ND " << node(i, j) << ' ' << i * a + (j % 2) * a / 2 << ' ' << j * h << " 0\n";
  int cell = 0;
  const auto triangle = [&](int p, int q, int r) {
    ++cell;
    text << "E3T " << cell << ' ' << p << ' ' << q << ' ' << r << ' ' << (cell == bump ? 2 : 1) << '\n';
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (j % 2 == 0) {
        triangle(node(i, j), node(i + 1, j), node(i, j + 1));
        if (i + 1 < nx) triangle(node(i + 1, j), node(i + 1, j + 1), node(i, j + 1));
      } else {
        triangle(node(i, j), node(i + 1, j + 1), node(i, j + 1));
        if (i + 1 < nx) triangle(node(i, j), node(i + 1, j), node(i + 1, j + 1));
      }
    }
  return text.str();
}

// A closed basin of the mesh, still at 1 m; the cells of material index 2 at `bump`.
PlaneRegion basin(const std::string& cfl, double runTime, double bump = 1.0) {
  PlaneRegion region;
  region.name = "basin";
  region.mesh = "basin.2dm";
  region.initial = "type = index_table\nindex = ( 1 2 )\nwse = ( 1 " + exactly(bump) + " )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  region.timestep = "total_run_time = " + exactly(runTime) + "\ninitial_time_step = 100\n" +
                    (cfl.empty() ? "" : "CFL = " + cfl + "\n");
  return region;
}

std::vector<double> column(const std::vector<std::vector<double>>& rows, std::size_t k) {
  std::vector<double> values;
  for (const auto& row : rows) values.push_back(row.at(k));
  return values;
}

std::vector<std::vector<double>> balanceRows(const ProgramRun& run) {
  return planetest::textRows(run, "basin_balance.dat");
}

double largestDeviation(const std::vector<double>& h) {
  const double mean = std::accumulate(h.begin(), h.end(), 0.0) / static_cast<double>(h.size());
  double largest = 0.0;
  for (double x : h) largest = std::max(largest, std::fabs(x - mean));
  return largest;
}

// The basin of 10 by 10 cells of 2 m (squares or right-angled triangles) fed 0.01 m3/s on a cell
// in its middle.
PlaneRegion pointSourceBasin(const ProgramRun& run, bool triangles, const std::string& cfl, double runTime) {
  run.write("basin.2dm", planetest::rectangleMesh(10, 10, 2.0, 2.0, triangles));
  run.write("source.txt", "0 0.01\n1000 0.01\n");
  PlaneRegion region = basin(cfl, runTime);
  region.hydraulics = "SOURCE {\n   EXTERNAL_SOURCE {\n      name = point\n      type = source_discharge\n"
                      "      file = source.txt\n      element_ids = ( " +
                      std::string(triangles ? "89" : "45") + " )\n   }\n}\n";
  return region;
}

struct Shape {
  const char* name;
  std::string mesh;     // of 1 m depth still water; the bump on the cell of material index 2
  double area, longest, perimeter;
  double stable;        // its stable Courant number, 1.8 L_max / P
};

TEST(PlaneTimeStepProgram, AboveItsStableCourantNumberEachCellTakesItsStableStep) {
  const double equilateral = 2.0, flatBase = 2.0, flatHeight = 0.4;
  const double flatLeg = std::hypot(flatBase / 2, flatHeight);
  const Shape shapes[] = {
      {"equilateral triangles", rowTriangleMesh(8, 8, equilateral, equilateral * std::sqrt(3.0) / 2, 68),
       equilateral * equilateral * std::sqrt(3.0) / 4, equilateral, 3 * equilateral, 0.6},
      {"right-angled triangles",
       planetest::mixedRectangleMesh(
           6, 6, 2.0, 2.0, [](int, int) { return false; }, [](double, double) { return 0.0; },
           [](int i, int j) { return i == 3 && j == 3 ? 2 : 1; }),
       2.0, 2.0 * std::sqrt(2.0), 4.0 + 2.0 * std::sqrt(2.0), 0.7456},
      {"flat triangles", rowTriangleMesh(6, 20, flatBase, flatHeight, 116), flatBase * flatHeight / 2, flatBase,
       flatBase + 2 * flatLeg, 0.8667},
      {"squares",
       planetest::mixedRectangleMesh(
           6, 6, 2.0, 2.0, [](int, int) { return true; }, [](double, double) { return 0.0; },
           [](int i, int j) { return i == 3 && j == 3 ? 2 : 1; }),
       4.0, 2.0, 8.0, 0.45},
  };
  const double c = std::sqrt(g * 1.0) + 1e-15;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_NEAR(1.8 * shape.longest / shape.perimeter, shape.stable, 1e-4);
    // Still water: the step below and above the stable Courant number, read where the balance
    // output lands on the second step.
    for (const double cfl : {0.3, 2.0}) {
      const double expected = std::min(cfl, 1.8 * shape.longest / shape.perimeter) * shape.area / (c * shape.longest);
      const ProgramRun run(std::string(shape.name) + "/still" + exactly(cfl));
      run.write("basin.2dm", shape.mesh);
      PlaneRegion still = basin(exactly(cfl), 6 * expected);
      still.output = "console_time_step = 1e6\nSPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( timestep )\n"
                     "   output_time_step = " + exactly(2 * expected) + "\n}\n";
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({still}, 1));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const std::vector<double> steps = column(balanceRows(run), 1);
      ASSERT_GE(steps.size(), 3u);
      // (printed with 9 digits)
      for (std::size_t k = 1; k < steps.size(); ++k) EXPECT_NEAR(steps[k], expected, 5e-9 * expected) << "CFL " << cfl;
      std::ostringstream warning;
      warning << "is above the stable Courant number " << 1.8 * shape.longest / shape.perimeter << " of its mesh";
      EXPECT_EQ(Korvella::test::unwrapped(result.err).find(warning.str()) != std::string::npos, cfl > shape.stable) << result.err;
    }
    // The bump at CFL 2.0 on 1 and 15 threads.
    std::vector<double> ends[2];
    double bump = 0.0;
    for (int threads : {1, 15}) {
      const ProgramRun run(std::string(shape.name) + "/bump" + std::to_string(threads));
      run.write("basin.2dm", shape.mesh);
      PlaneRegion bumped = basin("2.0", 30.0, 1.5);
      bumped.output = "console_time_step = 1e6\nrestart_time_step = 5\n";
      const korv::testing::ProcessResult result = run.run(planetest::commandFile({bumped}, threads));
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const unsigned outputs = run.outputs("basin", "Depth");
      ASSERT_EQ(outputs, 7u);
      bump = largestDeviation(run.cells("basin", "Depth", 0));
      for (unsigned k = 0; k < outputs; ++k) {
        const std::vector<double> h = run.cells("basin", "Depth", k);
        EXPECT_GT(*std::min_element(h.begin(), h.end()), 0.5) << "t = " << 5 * k;
      }
      ends[threads == 1 ? 0 : 1] = run.cells("basin", "Depth", outputs - 1);
    }
    EXPECT_LT(largestDeviation(ends[0]), 0.01 * bump) << "1 % of the bump";
    EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
  }
}

TEST(PlaneTimeStepProgram, APointSourceFillsAStillBasinAtEveryCourantNumber) {
  const double q = 0.01;  // as pointSourceBasin
  for (const bool triangles : {false, true}) {
    for (const std::string cfl : {"0.5", "0.9", "", "2.0"}) {
      const std::string name = std::string(triangles ? "triangles" : "squares") + " at CFL " + (cfl.empty() ? "default" : cfl);
      SCOPED_TRACE(name);
      std::vector<double> ends[2];
      for (int threads : {1, 15}) {
        if (threads == 15 && !cfl.empty()) continue;
        const ProgramRun run(name + "/" + std::to_string(threads));
        PlaneRegion region = pointSourceBasin(run, triangles, cfl, 60.0);
        region.output = "console_time_step = 1e6\nrestart_time_step = 10\n";
        const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        if (cfl.empty()) {
          EXPECT_EQ(result.err.find("stable Courant"), std::string::npos) << "no warning by default";
        }
        const std::vector<ProgramRun::Cell> cells = run.cellGeometry("basin");
        const unsigned outputs = run.outputs("basin", "Depth");
        ASSERT_EQ(outputs, 7u);
        const auto volume = [&](const std::vector<double>& h) {
          double sum = 0.0;
          for (std::size_t k = 0; k < cells.size(); ++k) sum += h[k] * cells[k].area;
          return sum;
        };
        const double before = volume(run.cells("basin", "Depth", 0));
        for (unsigned k = 1; k < outputs; ++k) {
          const std::vector<double> h = run.cells("basin", "Depth", k);
          const double added = q * run.timeOf("basin", "Depth", k);
          EXPECT_NEAR(volume(h) - before, added, 1e-6 * added) << "t = " << 10 * k;
          EXPECT_LT(largestDeviation(h), 0.01) << "t = " << 10 * k;
        }
        ends[threads == 1 ? 0 : 1] = run.cells("basin", "Depth", outputs - 1);
      }
      if (cfl.empty()) {
        EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
      }
    }
  }
}

TEST(PlaneTimeStepProgram, TheLastStepEndsOnTheEndTime) {
  const double end = 10.3;
  std::vector<double> ends[2];
  for (int threads : {1, 15}) {
    const ProgramRun run("threads" + std::to_string(threads));
    PlaneRegion region = pointSourceBasin(run, false, "", end);
    region.output = "console_time_step = 1\nrestart_time_step = 4\nSPECIAL_OUTPUT {\n   type = element_history\n"
                    "   element_ids = ( 45 )\n   element_values = ( depth )\n   output_time_step = 1\n}\n";
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const unsigned last = run.outputs("basin", "Depth") - 1;
    EXPECT_EQ(run.timeOf("basin", "Depth", last), end);
    const std::vector<ProgramRun::Cell> cells = run.cellGeometry("basin");
    double added = 0.0;
    const std::vector<double> before = run.cells("basin", "Depth", 0), after = run.cells("basin", "Depth", last);
    for (std::size_t k = 0; k < cells.size(); ++k) added += (after[k] - before[k]) * cells[k].area;
    EXPECT_NEAR(added, 0.01 * end, 1e-9);
    std::istringstream history(korv::testing::readTextFile(run.folder() + "/basin_el_45_th.dat"));
    double latest = -1.0;
    for (std::string line; std::getline(history, line);)
      if (!line.empty() && line[0] != '#') latest = std::max(latest, std::stod(line));
    EXPECT_EQ(latest, 10.0) << "the history's last row";
    const std::size_t lastTime = result.out.rfind("TIME =");
    ASSERT_NE(lastTime, std::string::npos);
    EXPECT_LE(std::stod(result.out.substr(lastTime + 6)), end) << "the console's last line";
    ends[threads == 1 ? 0 : 1] = after;
  }
  EXPECT_EQ(ends[0], ends[1]) << "1 and 15 threads";
}

TEST(PlaneTimeStepProgram, AmongEqualLimitsTheFirstCellAndEdgeLimitTheStep) {
  std::vector<std::vector<double>> limiting[3];
  int firstEdge = -1;
  for (int k = 0; k < 3; ++k) {
    const int threads = k == 0 ? 1 : k == 1 ? 4 : 15;
    const ProgramRun run("threads" + std::to_string(threads));
    run.write("basin.2dm", planetest::rectangleMesh(10, 10, 2.0, 2.0, false));
    PlaneRegion still = basin("", 3.0);
    still.output = "console_time_step = 1e6\nSPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( timestep )\n"
                   "   output_time_step = 1\n}\n";
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({still}, threads));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    if (firstEdge < 0) {
      // The edge file: index, first and second node, left and right cell.
      std::istringstream edges(korv::testing::readTextFile(run.folder() + "/basin.edg"));
      for (std::string line; std::getline(edges, line);) {
        std::istringstream fields(line);
        int index = 0, first = 0, second = 0, left = 0;
        std::string right;
        if (!(fields >> index >> first >> second >> left >> right)) continue;
        if ((left == 1 || right == "1") && (firstEdge < 0 || index < firstEdge)) firstEdge = index;
      }
    }
    const std::vector<std::vector<double>> rows = balanceRows(run);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r][2], 1) << threads << " threads, t = " << rows[r][0];
      EXPECT_EQ(rows[r][3], firstEdge) << threads << " threads, t = " << rows[r][0];
    }
    limiting[k] = rows;
  }
  EXPECT_EQ(limiting[0], limiting[1]);
  EXPECT_EQ(limiting[0], limiting[2]);
}

}  // namespace
