// The explicit scheme with its Riemann solvers on small rivers: still water stays at rest over
// a bed step and around a dry island; frictionless dam breaks against Ritter (dry bed) and
// Stoker (wet bed, h_R / h_L = 0.5); the solver choice and the Roe Jacobian parts.
#include "ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using test::Channel;
using test::River;
using test::RiverText;

class ExplicitScheme : public KORVparse::test::InTestFolder,
                       public ::testing::WithParamInterface<const char*> {};

// Lake at rest: levels constant to 1e-12 m, discharges 0 to 1e-12 m3/s, dry cells stay dry.
TEST_P(ExplicitScheme, StillWaterStaysAtRestOverABedStepAndAroundADryIsland) {
  Channel channel;
  channel.cells = 20;
  channel.bed = [](double x) { return x > 12 && x < 16 ? 1.5 : (x > 6 ? 0.4 : 0.0); };
  RiverText text;
  text.order = channel.names();
  text.solver = GetParam();
  River river(text, channel.geometry());
  for (int i = 0; i < channel.cells; ++i)
    river.setState(static_cast<std::size_t>(i), std::max(1.0, channel.bed(channel.x(i))), 0.0);
  river.refresh();
  std::vector<double> before;
  for (int i = 0; i < channel.cells; ++i) before.push_back(river.level(static_cast<std::size_t>(i)));

  river.runUntil(20.0);
  for (int i = 0; i < channel.cells; ++i) {
    SCOPED_TRACE(i);
    const Element& element = river.grid().getElement(static_cast<std::size_t>(i));
    EXPECT_NEAR(river.level(static_cast<std::size_t>(i)), before[static_cast<std::size_t>(i)], 1e-12);
    EXPECT_NEAR(element.consVar_.discharge_, 0.0, 1e-12);
    EXPECT_NEAR(element.consVar_.dischargeNum_, 0.0, 1e-12);
    if (channel.bed(channel.x(i)) > 1.0) {
      EXPECT_EQ(element.consVar_.area_, 0.0);
    }
  }
}

// Depth of the dam break at distance xi from the dam after time t: the rarefaction of a left
// state h0 into a right state hR (0: dry bed, Ritter), with the Stoker shock for hR > 0.
double damBreakDepth(double xi, double t, double h0, double hR) {
  const double g = Korvella::getSettings().gravity;
  const double c0 = std::sqrt(g * h0);
  const auto rarefaction = [&](double s) { return std::pow(2 * c0 - s, 2) / (9 * g); };
  const double s = xi / t;
  if (s <= -c0) return h0;
  if (hR == 0.0) return s < 2 * c0 ? rarefaction(s) : 0.0;
  // Middle state: rarefaction and shock give the same velocity.
  const auto mismatch = [&](double hm) {
    return 2 * (c0 - std::sqrt(g * hm)) -
           (hm - hR) * std::sqrt(g * (hm + hR) / (2 * hm * hR));
  };
  double lo = hR;
  double hi = h0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (mismatch(mid) > 0 ? lo : hi) = mid;
  }
  const double hm = (lo + hi) / 2;
  const double um = 2 * (c0 - std::sqrt(g * hm));
  const double shock = hm * um / (hm - hR);
  if (s < um - std::sqrt(g * hm)) return rarefaction(s);
  return s < shock ? hm : hR;
}

// Relative L1 error of the depth after 4 s of a 1 m dam in the middle of a 100 m channel.
double damBreakError(const char* solver, int cells, double hR) {
  Channel channel;
  channel.cells = cells;
  channel.dx = 100.0 / cells;
  RiverText text;
  text.order = channel.names();
  text.solver = solver;
  River river(text, channel.geometry());
  for (int i = 0; i < cells; ++i)
    river.setState(static_cast<std::size_t>(i), channel.x(i) < 50.0 ? 1.0 : hR, 0.0);
  river.refresh();
  const double t = 4.0;
  river.runUntil(t);
  double error = 0.0;
  double norm = 0.0;
  for (int i = 0; i < cells; ++i) {
    const double exact = damBreakDepth(channel.x(i) - 50.0, t, 1.0, hR);
    error += std::fabs(river.depth(static_cast<std::size_t>(i)) - exact);
    norm += exact;
  }
  return error / norm;
}

TEST_P(ExplicitScheme, DamBreakOnADryBedFollowsRitterBelowFivePercentAndConverges) {
  const double coarse = damBreakError(GetParam(), 400, 0.0);
  const double fine = damBreakError(GetParam(), 800, 0.0);
  EXPECT_LT(coarse, 0.05);
  EXPECT_LT(fine, coarse);
}

TEST_P(ExplicitScheme, DamBreakOnAWetBedFollowsStokerBelowFivePercentAndConverges) {
  const double coarse = damBreakError(GetParam(), 400, 0.5);
  const double fine = damBreakError(GetParam(), 800, 0.5);
  EXPECT_LT(coarse, 0.05);
  EXPECT_LT(fine, coarse);
}

INSTANTIATE_TEST_SUITE_P(Solvers, ExplicitScheme, ::testing::Values("hll", "roe"));

class Solvers : public KORVparse::test::InTestFolder {};

TEST_F(Solvers, TheInnerEdgeSolverFollowsNameAndScheme) {
  EXPECT_NE(dynamic_cast<HLL*>(createInnerEdgeFlux("hll", "explicit").get()), nullptr);
  EXPECT_NE(dynamic_cast<RoeExplicit*>(createInnerEdgeFlux("roe", "explicit").get()), nullptr);
  EXPECT_NE(dynamic_cast<Upwind*>(createInnerEdgeFlux("upwind", "explicit").get()), nullptr);
  EXPECT_NE(dynamic_cast<RoeImplicit*>(createInnerEdgeFlux("hll", "implicit").get()), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_NE(dynamic_cast<HLL*>(createInnerEdgeFlux("Roe", "explicit").get()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("1D: using default 1D solver type HLL!"),
            std::string::npos);
}

TEST_F(Solvers, RoeImplicitJacobianPartsFollowItsCoefficients) {
  Channel channel;
  channel.cells = 3;
  channel.width = 2.0;
  RiverText text;
  text.order = channel.names();
  River river(text, channel.geometry());
  river.setState(0, 1.2, 0.6);
  river.setState(1, 1.0, 0.4);
  river.setState(2, 1.0, 0.4);
  river.refresh();
  RoeImplicit roe;
  Edge& edge = river.grid().getEdge(1);
  roe.computeFlux(edge, river.minWaterDepth(), 0.1);

  const double g = Korvella::getSettings().gravity;
  const double u = (0.6 / 2.4 + 0.4 / 2.0) / 2;
  const double c = std::sqrt(g * 1.1);
  const double l1 = u - c;
  const double l2 = u + c;
  EXPECT_NEAR(roe.a12_, (std::fabs(l2) - std::fabs(l1)) / (4 * c), 1e-12);
  EXPECT_NEAR(roe.a11_, (std::fabs(l1) * l2 - std::fabs(l2) * l1) / (4 * c), 1e-12);
  // The area jump (0.4 m2) is smaller than the level jump times the mean width (0.4 m2 too).
  EXPECT_NEAR(edge.tmpVar_.massFlux_, 0.5 - roe.a11_ * (-0.4) - roe.a12_ * (-0.2), 1e-12);
  const double Q = 0.5;
  const double A = 2.2;
  EXPECT_EQ(roe.dMassFluxdALeft(edge, Q, A, 1.1), roe.a11_);
  EXPECT_EQ(roe.dMassFluxdARight(edge, Q, A, 1.1), -roe.a11_);
  EXPECT_EQ(roe.dMassFluxdQLeft(edge, Q, A, 1.1), roe.a12_ + 0.5);
  EXPECT_EQ(roe.dMassFluxdQRight(edge, Q, A, 1.1), 0.5 - roe.a12_);
  EXPECT_NEAR(roe.dMomFluxdALeft(edge, Q, A, 1.1), roe.a21_ - 0.5 * (Q / A) * (Q / A), 1e-12);
  EXPECT_NEAR(roe.dMomFluxdARight(edge, Q, A, 1.1), -0.5 * (Q / A) * (Q / A) - roe.a21_, 1e-12);
  EXPECT_NEAR(roe.dMomFluxdQLeft(edge, Q, A, 1.1), Q / A + roe.a22_, 1e-12);
  EXPECT_NEAR(roe.dMomFluxdQRight(edge, Q, A, 1.1), Q / A - roe.a22_, 1e-12);
}

}  // namespace
}  // namespace KorvChain
