// The explicit step of the plane hydraulics run as the sub-domain runs it, in one parallel
// region: a lake at rest, frictionless dam breaks against Ritter's and Stoker's solutions,
// sloshing basins that keep their volume, the negative-depth repair (also of a quadrilateral
// with a source), the speed limit and the error of a depth that is no number. Runs at 1 and 15 threads must agree to the last bit.
#include "KORVcore/Settings.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "PlaneTestSupport.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using KorvPlane::Edge;
using KorvPlane::Element;
using KorvPlane::Euler;
using KorvPlane::TimeStep;
using planetest::Hydraulics;
using planetest::Solver;

constexpr double g = 9.81;

// Steps until the end time (or the number of steps), the passes on that many threads as the
// sub-domain runs them; the last step lands on the end time.
void simulate(Euler& euler, TimeStep& step, int threads, double end, int maxSteps = 1 << 30) {
  const KorvPlane::Grid& grid = euler.getGrid();
  const double hMin = euler.getMinimumWaterDepth();
  int done = 0;
  const planetest::OnThreads team(threads);
  while (step.currentTime_ < end - 1e-12 && done < maxSteps) {
    step.hydsynctime(grid, hMin, step.boundForOutput(end));
    euler.computeEdgeFluxes();
    euler.updateElements(step.timeStep_);
    euler.updateDerivedValues(step.timeStep_);
    step.currentTime_ += step.timeStep_;
    ++done;
  }
  step.rethrowFailure();
  euler.rethrowFailure();
}

std::vector<double> depths(const KorvPlane::Grid& grid) {
  std::vector<double> h;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) h.push_back(grid.getElement(c).consVar_.h_);
  return h;
}

std::vector<double> state(const KorvPlane::Grid& grid) {
  std::vector<double> values;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const KorvPlane::ConsVar& s = grid.getElement(c).consVar_;
    for (double x : {s.h_, s.u_, s.v_}) values.push_back(x);
  }
  return values;
}

using planetest::volume;

TEST(PlaneScheme, ALakeAtRestOverAnUnevenBedWithADryIslandStaysAtRest) {
  const auto bed = [](double x, double y) {
    return 0.3 * std::sin(0.7 * x) + 0.1 * y + 1.6 * std::exp(-((x - 6) * (x - 6) + (y - 4) * (y - 4)) / 4.0);
  };
  // No centre lies within h_min under the level: every dry cell stands above the lake.
  const double level = 0.95;
  std::vector<double> results[2];
  for (int run = 0; run < 2; ++run) {
    const int threads = run == 0 ? 1 : 15;
    auto grid = planetest::readMesh("lake.2dm", planetest::rectangleMesh(12, 8, 1.0, 1.0, true, bed));
    Hydraulics hydraulics(*grid, Solver::HLLC, 0.01, 30.0);
    hydraulics.setLevel(level);
    Euler euler(0.01, nullptr, *grid, true);
    const std::vector<double> start = depths(*grid);
    int dry = 0;
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      const double below = level - grid->getElement(c).getCenter().z;
      ASSERT_FALSE(below > 0.0 && below <= 0.01) << "a cell at the threshold";
      dry += start[c] == 0.0;
    }
    ASSERT_GT(dry, 2) << "the island";
    TimeStep step(1e-4, 0.5, 0.5, 1e9, 0.9);
    simulate(euler, step, threads, 1e9, 1000);
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      const KorvPlane::ConsVar& s = grid->getElement(c).consVar_;
      EXPECT_NEAR(s.h_, start[c], 1e-12) << "cell " << c;
      EXPECT_LE(std::hypot(s.u_, s.v_), 1e-12) << "cell " << c;
    }
    results[run] = state(*grid);
  }
  EXPECT_EQ(results[0], results[1]) << "1 and 15 threads";
}

// Dam breaks on a strip of 1000 m with the dam at 500 m.
// Relative L1 depth error after 40 s over the reach the waves have reached (from the head of
// the rarefaction to the dry front, 2 sqrt(g h_L) t downstream of the dam):
// sum |h - h_exact| / sum h_exact.
double damBreakError(int cells, Solver solver, double hRight, int threads) {
  const double dx = 1000.0 / cells;
  auto grid = planetest::readMesh("dambreak.2dm", planetest::rectangleMesh(cells, 1, dx, dx, false));
  Hydraulics hydraulics(*grid, solver, 1e-4);
  hydraulics.setState([hRight](double x, double, double, double& h, double& u, double& v) {
    h = x < 500.0 ? 1.0 : hRight;
    u = v = 0.0;
  });
  Euler euler(1e-4, nullptr, *grid, true);
  TimeStep step(1e-4, 10.0, 10.0, 40.0, 0.9);
  simulate(euler, step, threads, 40.0);
  double error = 0.0, norm = 0.0;
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
    const Element& cell = grid->getElement(c);
    const double exact = planetest::damBreakDepth(cell.getCenter().x - 500.0, 40.0, 1.0, hRight);
    const double x = cell.getCenter().x - 500.0;
    if (x < -std::sqrt(g) * 40.0 || x > 2 * std::sqrt(g) * 40.0) continue;
    error += std::fabs(cell.consVar_.h_ - exact);
    norm += exact;
  }
  return error / norm;
}

TEST(PlaneScheme, FrictionlessDamBreaksConvergeToRitterAndStoker) {
  for (Solver solver : {Solver::HLL, Solver::HLLC, Solver::Exact})
    for (double hRight : {0.0, 0.1}) {
      const std::string what = std::string(planetest::name(solver)) + (hRight == 0.0 ? ", dry bed" : ", h_R/h_L = 0.1");
      const double coarse = damBreakError(400, solver, hRight, 15);
      const double fine = damBreakError(800, solver, hRight, 15);
      EXPECT_LT(coarse, 0.03) << what;
      EXPECT_LT(fine, coarse) << what;
    }
  EXPECT_EQ(damBreakError(400, Solver::HLLC, 0.0, 1), damBreakError(400, Solver::HLLC, 0.0, 15)) << "1 and 15 threads";
}

// The volume lost through repairs, summed from their warnings' missing volumes.
double reportedMissing(const std::string& warnings) {
  double sum = 0.0;
  const std::string key = "overdraft:";
  for (auto at = warnings.find(key); at != std::string::npos; at = warnings.find(key, at + 1))
    sum += std::stod(warnings.substr(at + key.size()));
  return sum;
}

// Also where its water runs up and down a bed of 10 % and cells empty at the front: the fluxes
// let out no more than a cell holds, so that no repair is needed (when the repair filled the
// cells the fluxes had overdrawn, it lost what it could not take back, as its warnings said).
TEST(PlaneScheme, ASloshingBasinKeepsItsVolumeAlsoAtAWetDryFront) {
  struct Basin {
    const char* name;
    std::function<double(double, double)> bed;
    std::function<double(double)> level;
    bool dries;
  };
  const Basin basins[] = {
      {"always wet", [](double, double) { return 0.0; }, [](double x) { return 1.0 + 0.1 * std::cos(M_PI * x / 20.0); }, false},
      {"with a wet/dry front", [](double x, double) { return 0.1 * x; },
       [](double x) { return 0.8 + 0.3 * std::cos(M_PI * x / 20.0); }, true},
  };
  for (const Basin& basin : basins) {
    std::vector<double> results[2];
    for (int run = 0; run < 2; ++run) {
      auto grid = planetest::readMesh("basin.2dm", planetest::rectangleMesh(20, 4, 1.0, 1.0, true, basin.bed));
      Hydraulics hydraulics(*grid, Solver::HLLC, 0.001, 40.0);
      hydraulics.setState([&](double x, double, double z, double& h, double& u, double& v) {
        h = std::max(0.0, basin.level(x) - z);
        u = v = 0.0;
      });
      Euler euler(0.001, nullptr, *grid, true);
      const double before = volume(*grid);
      TimeStep step(1e-5, 0.2, 0.2, 1e9, 0.9);
      Korvella::getSettings().verbosity = 4;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      simulate(euler, step, run == 0 ? 1 : 15, 1e9, 600);
      const std::string warnings = testing::internal::GetCapturedStderr();
      const std::string traces = testing::internal::GetCapturedStdout();
      Korvella::getSettings().verbosity = 3;
      std::size_t repairs = 0;
      for (auto at = traces.find("with negativ water depth"); at != std::string::npos;
           at = traces.find("with negativ water depth", at + 1))
        ++repairs;
      EXPECT_EQ(repairs, 0u) << basin.name;
      EXPECT_EQ(warnings.find("Mass conservation is not guaranteed!"), std::string::npos) << basin.name;
      EXPECT_LE(std::fabs(before - volume(*grid)), 1e-12 * before) << basin.name;
      const std::vector<double> h = depths(*grid);
      if (!basin.dries)
        for (double depth : h) ASSERT_GT(depth, 0.5) << basin.name << ": no cell dries";
      else
        EXPECT_LE(*std::min_element(h.begin(), h.end()), 0.001) << basin.name << ": cells dry at the front";
      for (double depth : h) ASSERT_GE(depth, 0.0) << basin.name;
      results[run] = state(*grid);
    }
    EXPECT_EQ(results[0], results[1]) << basin.name << ", 1 and 15 threads";
  }
}

// The edge between two cells and whether the first is its left cell.
Edge& edgeBetween(const Element& a, const Element& b) {
  for (std::size_t k = 0; k < a.getNumEdges(); ++k)
    if (a.getNeighbour(k) == &b) return a.getEdge(k);
  throw std::logic_error("no common edge");
}

TEST(PlaneScheme, ANegativeDepthTakesBackTheWaterItsNeighboursDrained) {
  // A strip of three cells of 1 m2: the middle one holds -0.1 m; q is the rate at which a
  // neighbour drained it in the step (negative: it fed the middle cell), h the neighbour's depth.
  struct Case {
    const char* name;
    double hA, qA, hC, qC;
    double expectedA, expectedC;  // depths after the repair
    double takenA, takenC;        // volumes taken back over the step of 1 s
    double missing;               // the warning's missing volume, 0 without a warning
  };
  const Case cases[] = {
      {"no qualifying neighbour", 1.0, -1.0, 1.0, -2.0, 1.0, 1.0, 0.0, 0.0, 0.1},
      {"a dry neighbour does not pay", 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.1},
      {"shares by outflow rate", 1.0, 1.0, 1.0, 3.0, 0.975, 0.925, 0.025, 0.075, 0.0},
      {"a neighbour emptied, the other pays the rest", 0.02, 1.0, 1.0, 1.0, 0.0, 0.92, 0.02, 0.08, 0.0},
      {"a share equal to the volume empties", 0.05, 1.0, 1.0, 1.0, 0.0, 0.95, 0.05, 0.05, 0.0},
      {"both emptied: the rest is lost", 0.03, 1.0, 0.04, 1.0, 0.0, 0.0, 0.03, 0.04, 0.03},
  };
  for (const Case& c : cases) {
    auto grid = planetest::readMesh("strip.2dm", planetest::rectangleMesh(3, 1, 1.0, 1.0, false));
    Hydraulics hydraulics(*grid, Solver::HLL, 0.001);
    Element& a = grid->getElement(0);
    Element& b = grid->getElement(1);
    Element& cc = grid->getElement(2);
    a.consVar_.h_ = c.hA;
    b.consVar_.h_ = -0.1;
    cc.consVar_.h_ = c.hC;
    Edge& ab = edgeBetween(b, a);
    Edge& bc = edgeBetween(b, cc);
    // Positive from left to right: the middle cell is the left cell of one edge and the right
    // cell of the other (the repair keeps each edge's direction).
    const double signAB = ab.leftCell() == &b ? 1.0 : -1.0;
    const double signBC = bc.leftCell() == &b ? 1.0 : -1.0;
    ASSERT_NE(signAB, signBC) << "both orientations";
    ab.getFluxValues().fluxH_ = signAB * c.qA;
    bc.getFluxValues().fluxH_ = signBC * c.qC;
    Euler euler(0.001, nullptr, *grid, true);
    testing::internal::CaptureStderr();
    euler.correctNegativeDepths(1.0);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(b.consVar_.h_, 0.0) << c.name;
    EXPECT_NEAR(a.consVar_.h_, c.expectedA, 1e-12) << c.name;
    EXPECT_NEAR(cc.consVar_.h_, c.expectedC, 1e-12) << c.name;
    const double qA = c.qA > 0 && c.hA > 0 ? c.qA - c.takenA : c.qA;
    const double qC = c.qC > 0 && c.hC > 0 ? c.qC - c.takenC : c.qC;
    EXPECT_NEAR(ab.getFluxValues().fluxH_, signAB * qA, 1e-12) << c.name;
    EXPECT_NEAR(bc.getFluxValues().fluxH_, signBC * qC, 1e-12) << c.name;
    if (c.missing > 0.0) {
      EXPECT_NE(warnings.find("Mass conservation is not guaranteed! Negative water depth in element #2"), std::string::npos)
          << c.name;
      EXPECT_NEAR(reportedMissing(warnings), c.missing, 1e-6) << c.name;
    } else {
      EXPECT_EQ(warnings, "") << c.name;
    }
    EXPECT_FALSE(b.isFullyWet());
  }
}

// A quadrilateral whose fluxes would drain it below dry lets out only the water it holds (it and
// its neighbours take the step again on the scaled fluxes); with an extraction besides, which
// takes half of that in the same step, it keeps its momentum update (its bed source takes its
// centre as wet under the level of its corners) and the repair gives it back from what its
// neighbours took, so that nothing is made. Three cells of 1 m2 at 1 m, the middle one losing
// 0.6 m3/s over each side for 1 s.
TEST(PlaneScheme, AQuadrilateralDrainedBelowDryLetsOutWhatItHoldsAndIsRepairedAfterAnExtraction) {
  for (const double extraction : {0.0, 0.5}) {
    SCOPED_TRACE(extraction);
    auto grid = planetest::readMesh("drained.2dm", planetest::rectangleMesh(3, 1, 1.0, 1.0, false));
    Hydraulics hydraulics(*grid, Solver::HLL, 0.001);
    hydraulics.setLevel(1.0);
    Korvella::BoundarySerie series({{0.0, -extraction}, {10.0, -extraction}}, true, 10.0);
    series.getValue(0.0, 0.0);
    KorvPlane::ExternalSourceHydr source(*grid, {2}, 0.001, &series, 2.0 / 3.0);
    source.prepareStep();
    Element& middle = grid->getElement(1);
    for (int side : {0, 2}) {
      Edge& edge = edgeBetween(middle, grid->getElement(static_cast<std::size_t>(side)));
      edge.getFluxValues().fluxH_ = edge.leftCell() == &middle ? 0.6 : -0.6;
    }
    Euler euler(0.001, nullptr, *grid, true);
    Korvella::getSettings().verbosity = 2;
    testing::internal::CaptureStderr();
    {
      const planetest::OnThreads team(4, 1);
      euler.updateElements(1.0);
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    Korvella::getSettings().verbosity = 3;
    EXPECT_NO_THROW(euler.rethrowFailure());
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(euler.waterMadeByRepair(), 0.0);
    EXPECT_EQ(source.getBalanceTotal(), -extraction) << "the extraction booked once, also by the step taken again";
    // Without the extraction 1e-12 of its water stays (outflowMargin).
    EXPECT_GE(middle.consVar_.h_, 0.0);
    EXPECT_LE(middle.consVar_.h_, 2e-12);
    const double given = (1.0 - extraction) / 2.0;  // to each neighbour
    EXPECT_NEAR(grid->getElement(0).consVar_.h_, 1.0 + given, 1e-12);
    EXPECT_NEAR(grid->getElement(2).consVar_.h_, 1.0 + given, 1e-12);
    EXPECT_NEAR(volume(*grid), 3.0 - extraction, 1e-12);
  }
}

TEST(PlaneScheme, SpeedsAbove200MetresPerSecondAreLimitedWithOneWarning) {
  struct Case {
    double speed, expected;
  };
  const Case cases[] = {{200.0, 200.0}, {-200.0, -200.0}, {200.000001, 200.0}, {-250.0, -200.0}};
  auto grid = planetest::readMesh("fast.2dm", planetest::rectangleMesh(4, 1, 1.0, 1.0, false));
  Hydraulics hydraulics(*grid, Solver::HLL, 0.001);
  Euler euler(0.001, nullptr, *grid, true);
  hydraulics.setState([&](double x, double, double, double& h, double& u, double& v) {
    h = 1.0;
    u = cases[static_cast<int>(x)].speed;
    v = 0.0;
  });
  testing::internal::CaptureStderr();
  for (int call = 0; call < 2; ++call) {
    const planetest::OnThreads team(15, 1);
    euler.updateElements(1e-20);  // a step too short for fluxes or friction to count
    euler.rethrowFailure();
  }
  const std::string warnings = testing::internal::GetCapturedStderr();
  for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(grid->getElement(c).consVar_.u_, cases[c].expected) << cases[c].speed;
  std::size_t count = 0;
  for (auto at = warnings.find("'vmax="); at != std::string::npos; at = warnings.find("'vmax=", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << warnings;
}

TEST(PlaneScheme, ADepthThatIsNoFiniteNumberEndsTheStepWithAnErrorNamingTheCell) {
  auto grid = planetest::readMesh("nan.2dm", planetest::rectangleMesh(3, 1, 1.0, 1.0, false));
  Hydraulics hydraulics(*grid, Solver::HLL, 0.001);
  hydraulics.setLevel(1.0);
  Euler euler(0.001, nullptr, *grid, true);
  // One cell per chunk: both cells of the edge fail, and the loop raises the lower one's error,
  // as one thread does.
  const auto step = [&] {
    const planetest::OnThreads team(4, 1);
    euler.updateElements(0.1);
    euler.rethrowFailure();
  };
  for (const double flux : {std::nan(""), HUGE_VAL}) {
    edgeBetween(grid->getElement(1), grid->getElement(2)).getFluxValues().fluxH_ = flux;
    EXPECT_TRUE(korv::testing::failsWith(step, "The new depth of the element # 2 is no finite number")) << flux;
    // The failure is cleared with the region: the next step runs.
    edgeBetween(grid->getElement(1), grid->getElement(2)).getFluxValues().fluxH_ = 0.0;
    EXPECT_NO_THROW(step());
  }
}

}  // namespace
