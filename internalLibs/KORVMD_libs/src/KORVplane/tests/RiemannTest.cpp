// The Riemann solvers of the plane's inner edges against the exact shallow-water answers: the
// physical flux of equal states on a sloped edge, dry sides at h_min, rotation invariance,
// dry-bed fans (Ritter's state at the dam), a dry region between separating waves, and the
// exact solver's star state against a bisection of the star equation (to 1e-8).
#include "KORVcore/Settings.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using KorvPlane::Edge;
using KorvPlane::NormalState;
using planetest::Solver;

const double g = 9.81;
const double hMin = 0.05;
const Solver solvers[] = {Solver::HLL, Solver::HLLC, Solver::Exact};

// Two triangles whose shared edge runs from A (0, 0, zA) to B (0, 1, zB), both turned by the
// angle about the origin; the first cell lies on the left (x < 0 before turning).
struct TwoCells {
  TwoCells(double zA, double zB, double degrees = 0.0) {
    const double a = degrees * M_PI / 180.0;
    const auto node = [&](int n, double x, double y, double z) {
      std::ostringstream line;
      line.precision(17);
      line << "ND " << n << ' ' << x * std::cos(a) - y * std::sin(a) << ' ' << x * std::sin(a) + y * std::cos(a) << ' '
           << z << '\n';
      return line.str();
    };
    grid = planetest::readMesh("two.2dm", node(1, 0, 0, zA) + node(2, 0, 1, zB) + node(3, -1, 0.5, 0) +
                                              node(4, 1, 0.5, 0) + "E3T 1 1 2 3 1\nE3T 2 1 4 2 1\n");
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e)
      if (!grid->getEdge(e).isBoundaryEdge()) edge = &grid->getEdge(e);
  }
  // Sets the two reconstructed sides and runs the solver's own step on them.
  const KorvPlane::FluxValues& solve(Solver solver, double hL, double uL, double vL, double hR, double uR, double vR) {
    KorvPlane::Reconstruction& rec = edge->getReconstruction();
    rec.hL_ = hL;
    rec.uL_ = uL;
    rec.vL_ = vL;
    rec.hR_ = hR;
    rec.uR_ = uR;
    rec.vR_ = vR;
    if (solver == Solver::HLL) flux = std::make_unique<KorvPlane::HLL>();
    if (solver == Solver::HLLC) flux = std::make_unique<KorvPlane::HLLC>();
    if (solver == Solver::Exact) flux = std::make_unique<KorvPlane::Exact>(1e-10);
    flux->solve(*edge, rec, hMin);
    return edge->getFluxValues();
  }
  std::unique_ptr<KorvPlane::Grid> grid;
  Edge* edge = nullptr;
  std::unique_ptr<KorvPlane::RiemSolver> flux;
};

TEST(PlaneRiemann, EqualStatesGiveThePhysicalFluxOfTheWettedEdge) {
  // Node depths 1.2 and 0.8 under the level h + z_E = 1.2: r = 1, m2 = (a^2 + ab + b^2) / 3.
  TwoCells cells(0.0, 0.4);
  ASSERT_NEAR(cells.edge->getNormal().x, 1.0, 1e-15);
  const double h = 1.0, u = 0.7, v = -0.4;
  const double m2 = (1.2 * 1.2 + 1.2 * 0.8 + 0.8 * 0.8) / 3.0;
  for (Solver solver : solvers) {
    const KorvPlane::FluxValues& f = cells.solve(solver, h, u, v, h, u, v);
    EXPECT_NEAR(f.fluxH_, h * u, 1e-12) << planetest::name(solver);
    EXPECT_NEAR(f.fluxX_, h * u * u + 0.5 * g * m2, 1e-12) << planetest::name(solver);
    EXPECT_NEAR(f.fluxY_, h * u * v, 1e-12) << planetest::name(solver);
  }
}

TEST(PlaneRiemann, ASideAtExactlyTheMinimumDepthIsDry) {
  TwoCells cells(0.0, 0.0);
  for (Solver solver : solvers) {
    const double moving = cells.solve(solver, hMin, 5.0, 0.0, 0.2, 0.0, 0.0).fluxH_;
    const double still = cells.solve(solver, hMin, 0.0, 0.0, 0.2, 0.0, 0.0).fluxH_;
    const double wet = cells.solve(solver, hMin * (1.0 + 1e-9), 5.0, 0.0, 0.2, 0.0, 0.0).fluxH_;
    EXPECT_EQ(moving, still) << planetest::name(solver);
    EXPECT_NE(wet, still) << planetest::name(solver);
  }
}

TEST(PlaneRiemann, FluxesTurnWithTheEdgeAndTheStates) {
  struct States {
    double hL, uL, vL, hR, uR, vR;
  };
  const States cases[] = {{2.0, 0.5, 0.3, 1.0, -0.2, 0.8}, {1.0, 3.0, -1.0, 1.5, 2.5, 0.5}, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
  const double a = 30.0 * M_PI / 180.0;
  const auto turn = [a](double x, double y) { return std::make_pair(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)); };
  TwoCells straight(0.0, 0.2);
  TwoCells turned(0.0, 0.2, 30.0);
  for (Solver solver : solvers)
    for (const States& s : cases) {
      const KorvPlane::FluxValues& first = straight.solve(solver, s.hL, s.uL, s.vL, s.hR, s.uR, s.vR);
      const double fh = first.fluxH_;
      const auto [fx, fy] = turn(first.fluxX_, first.fluxY_);
      const auto [uL, vL] = turn(s.uL, s.vL);
      const auto [uR, vR] = turn(s.uR, s.vR);
      const KorvPlane::FluxValues& t = turned.solve(solver, s.hL, uL, vL, s.hR, uR, vR);
      EXPECT_NEAR(t.fluxH_, fh, 1e-12) << planetest::name(solver);
      EXPECT_NEAR(t.fluxX_, fx, 1e-12) << planetest::name(solver);
      EXPECT_NEAR(t.fluxY_, fy, 1e-12) << planetest::name(solver);
    }
}

TEST(PlaneRiemann, DryBedFans) {
  TwoCells cells(0.0, 0.0);
  const double c = std::sqrt(g);
  // Exact: Ritter's state at the dam, h = 4 h0 / 9, u = 2 c0 / 3, into either side.
  for (int side : {1, -1}) {
    const KorvPlane::FluxValues& f =
        side > 0 ? cells.solve(Solver::Exact, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0) : cells.solve(Solver::Exact, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    const double h = 4.0 / 9.0, u = side * 2.0 * c / 3.0;
    EXPECT_NEAR(f.fluxH_, h * u, 1e-12);
    EXPECT_NEAR(f.fluxX_, h * u * u + 0.5 * g * h * h, 1e-12);
  }
  // HLL and HLLC between the waves -c and 2c: mass 2 c h / 3, momentum g h^2 / 3.
  for (Solver solver : {Solver::HLL, Solver::HLLC}) {
    const KorvPlane::FluxValues& f = cells.solve(solver, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR(f.fluxH_, 2.0 * c / 3.0, 1e-12) << planetest::name(solver);
    EXPECT_NEAR(f.fluxX_, g / 3.0, 1e-12) << planetest::name(solver);
    EXPECT_TRUE(std::isfinite(f.fluxY_)) << planetest::name(solver);
  }
}

TEST(PlaneRiemann, SeparatingFlowsLeaveADryRegionAtTheEdge) {
  TwoCells cells(0.0, 0.0);
  const KorvPlane::FluxValues& f = cells.solve(Solver::Exact, 1.0, -10.0, 2.0, 1.0, 10.0, -3.0);
  EXPECT_EQ(f.fluxH_, 0.0);
  EXPECT_NEAR(f.fluxX_, 0.5 * g * hMin * hMin, 1e-15);
  EXPECT_EQ(f.fluxY_, 0.0);
}

// The approximate solvers see the same dry middle through their wave-speed bounds: no water and
// no tangential momentum cross the edge between symmetric separating flows, and the normal
// momentum flux pulls the sides apart no more than their hydrostatic push.
TEST(PlaneRiemann, SeparatingFlowsCarryNoWaterAcrossTheEdgeForEverySolver) {
  for (const Solver solver : solvers) {
    TwoCells cells(0.0, 0.0);
    const KorvPlane::FluxValues& f = cells.solve(solver, 1.0, -10.0, 0.0, 1.0, 10.0, 0.0);
    const std::string name = planetest::name(solver);
    EXPECT_NEAR(f.fluxH_, 0.0, 1e-12) << name;
    EXPECT_NEAR(f.fluxY_, 0.0, 1e-12) << name;
    EXPECT_LE(f.fluxX_, 0.5 * g * 1.0 * 1.0) << name;
  }
}

TEST(PlaneRiemann, ExactStarStateAgainstABisection) {
  struct Case {
    const char* name;
    double hL, uL, hR, uR;
  };
  const Case cases[] = {
      {"two rarefactions", 1.0, -1.0, 1.0, 1.0},
      {"two shocks", 1.0, 1.0, 1.0, -1.0},
      {"rarefaction and shock", 2.0, 0.0, 0.5, 0.0},
      {"shock and rarefaction", 0.3, 1.5, 1.2, 0.4},
  };
  for (const Case& c : cases) {
    const NormalState l{c.hL, c.uL, 0.0, std::sqrt(g * c.hL)};
    const NormalState r{c.hR, c.uR, 0.0, std::sqrt(g * c.hR)};
    const KorvPlane::StarState bisected = planetest::starStateByBisection(l, r, g);
    const KorvPlane::StarState star = KorvPlane::solveStarState(l, r, g, 1e-10);
    EXPECT_TRUE(star.converged) << c.name;
    EXPECT_NEAR(star.h, bisected.h, 1e-8) << c.name;
    EXPECT_NEAR(star.u, bisected.u, 1e-8) << c.name;
  }
}

}  // namespace
