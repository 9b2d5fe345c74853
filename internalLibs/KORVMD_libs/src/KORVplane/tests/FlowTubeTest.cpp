// The flow tubes of the "mdpm" suspension scheme on hand-built triangles, and the two-state
// profile of a tube over a step: which edges feed a flux edge and with what weights, where the
// front stands (against the area under the tube's width profile, integrated apart to 1e-9), the
// area it sweeps, the split of the step between the two states (t_c + t_d = dt to 1e-12), the
// volume delivered, and the edge's concentration from the states its tubes leave.
#include "KORVplane/mdpm/KPFlowTubes.h"
#include "KORVplane/mdpm/KPTubeProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Korvella::Node;
using Korvella::Vector2;
using KorvPlane::FlowTube;
using KorvPlane::FlowTubes;
using KorvPlane::TubeProfile;
using KorvPlane::TubeSide;

// The triangle A (0, 0), B (0, 2), C (-2, 0.5) with the flux edge A-B on the line x = 0 and the
// flow along +x: C moves onto (0, 0.5), so that B-C feeds 1.5 m of the edge and C-A 0.5 m.
struct Triangle {
  Node a{0.0, 0.0, 0.0}, b{0.0, 2.0, 0.0}, c{-2.0, 0.5, 0.0};
  std::vector<TubeSide> sides(bool wallCA = false) const { return {{&b, &c, false}, {&c, &a, wallCA}}; }
};

TEST(PlaneFlowTubes, AFluxEdgeFedByTwoEdgesIsCoveredOnceWithTheirShares) {
  const Triangle t;
  const FlowTubes fed = KorvPlane::traceFlowTubes(t.a, t.b, t.sides(), Vector2(1.0, 0.0));
  EXPECT_NEAR(fed.coverage, 1.0, 1e-15);
  ASSERT_EQ(fed.tubes.size(), 2u);
  const double shares[] = {0.75, 0.25}, widths[] = {1.5, 0.5};
  for (std::size_t k = 0; k < 2; ++k) {
    const FlowTube& tube = fed.tubes[k];
    EXPECT_EQ(tube.side, k);
    EXPECT_NEAR(tube.weight, shares[k], 1e-15) << k;
    EXPECT_NEAR(tube.coveredLength, widths[k], 1e-15) << k;
    EXPECT_NEAR(tube.width, widths[k], 1e-15) << k;  // the edge lies across the flow
    EXPECT_NEAR(tube.meanLength, 1.0, 1e-15) << k;   // from C's 2 m to the shared node's 0
    EXPECT_NEAR(tube.edgeAngle, 0.0, 1e-15) << k;
  }
  // The tubes are the two parts of the triangle: 1.5 and 0.5 of its 2 m2.
  EXPECT_NEAR(fed.tubes[0].area + fed.tubes[1].area, 2.0, 1e-14);
  EXPECT_NEAR(fed.tubes[0].inflowAngle, std::acos(-0.6), 1e-14);  // B-C against the normal (0, 1)

  // Part-fed: with C-A a wall only B-C's 1.5 m of the 2 m feed, coverage 0.75, weight 1.
  const FlowTubes part = KorvPlane::traceFlowTubes(t.a, t.b, t.sides(true), Vector2(1.0, 0.0));
  EXPECT_NEAR(part.coverage, 0.75, 1e-15);
  ASSERT_EQ(part.tubes.size(), 1u);
  EXPECT_NEAR(part.tubes[0].weight, 1.0, 1e-15);

  // An oblique flow feeds the edge through both edges still, the weights summing to 1.
  const FlowTubes oblique = KorvPlane::traceFlowTubes(t.a, t.b, t.sides(), Vector2(1.0, 0.2));
  double sum = 0.0;
  for (const FlowTube& tube : oblique.tubes) sum += tube.weight;
  EXPECT_NEAR(sum, 1.0, 1e-14);
  EXPECT_GT(oblique.tubes.at(0).edgeAngle, 0.1);
}

TEST(PlaneFlowTubes, NoTubesAlongTheFlowAtRestOrBehindWalls) {
  const Triangle t;
  EXPECT_TRUE(KorvPlane::traceFlowTubes(t.a, t.b, t.sides(), Vector2(0.0, 1.0)).tubes.empty());  // along
  EXPECT_TRUE(KorvPlane::traceFlowTubes(t.a, t.b, t.sides(), Vector2(0.0, 0.0)).tubes.empty());  // at rest
  const FlowTubes walls =
      KorvPlane::traceFlowTubes(t.a, t.b, {{&t.b, &t.c, true}, {&t.c, &t.a, true}}, Vector2(1.0, 0.0));
  EXPECT_TRUE(walls.tubes.empty());
  EXPECT_EQ(walls.coverage, 0.0);
  // Flow out of the triangle through C's side: the ends move upstream, nothing feeds A-B.
  EXPECT_TRUE(KorvPlane::traceFlowTubes(t.a, t.b, t.sides(), Vector2(-1.0, 0.0)).tubes.empty());
}

// A tube of width 1 whose piece makes the edge angle with the normal of the flow (its covered
// length 1 / cos of it), and its width profile w(x') integrated apart.
FlowTube tube(double meanLength, double edgeAngle, double inflowAngle) {
  FlowTube t;
  t.width = 1.0;
  t.meanLength = meanLength;
  t.area = meanLength;
  t.edgeAngle = edgeAngle;
  t.inflowAngle = inflowAngle;
  t.coveredLength = 1.0 / std::cos(edgeAngle);
  return t;
}

// The area under the width profile from x' = 0 to x': rising over the inflow side, falling over
// the piece, both where they overlap (trapezoids of 2e5 steps).
double areaUpTo(const FlowTube& t, const TubeProfile& profile, double upTo) {
  const double g = std::fabs(std::tan(t.inflowAngle)), f = std::fabs(std::tan(t.edgeAngle));
  const double h = g * t.width, m = profile.xMin() + h / 2, b = profile.xMax() + h / 2;
  const auto w = [&](double x) {
    return std::max(0.0, std::min(x / g, t.width) - std::max(0.0, std::min(x, b) - m) / f);
  };
  const int n = 200000;
  const double step = upTo / n;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += 0.5 * (w(i * step) + w((i + 1) * step)) * step;
  return sum;
}

TEST(PlaneFlowTubes, TheFrontStandsWhereTheUpstreamAreaIsReached) {
  struct Case {
    const char* what;
    FlowTube tube;
  };
  const Case cases[] = {{"apart", tube(3.0, 0.5, 0.7)}, {"overlapping", tube(1.3, 0.5, 1.2)}};
  for (const Case& c : cases) {
    const TubeProfile profile(c.tube, 1.0);
    for (const double share : {0.05, 0.2, 0.45, 0.7, 0.9, 0.99}) {
      const double e = share * c.tube.area;
      const TubeProfile::Front front = profile.frontPosition(e);
      EXPECT_NEAR(areaUpTo(c.tube, profile, front.x + front.extent / 2), e, 1e-9) << c.what << " " << share;
      // The area it sweeps to t is the area between, up to the tube's end.
      for (const double moved : {0.1, 0.6, 5.0}) {
        const double t = front.x + moved;
        const double swept = std::min(areaUpTo(c.tube, profile, t + front.extent / 2), c.tube.area) - e;
        EXPECT_NEAR(profile.sweptArea(t, front.extent, e), swept, 1e-9) << c.what << " " << share << " " << moved;
      }
    }
  }
}

TEST(PlaneFlowTubes, TheStepIsSplitBetweenTheTwoStates) {
  const double dt = 2.0;
  for (const FlowTube& t : {tube(3.0, 0.5, 0.7), tube(3.0, 0.0, 0.7)}) {
    const TubeProfile profile(t, dt);
    // Fronts before, within and beyond the piece, some crossing it within the step.
    for (const double x : {0.5, 2.5, 2.8, 3.0, 3.2, 3.5})
      for (const double speed : {0.01, 0.1, 0.3, 1.0, 4.0}) {
        double tc = -1.0, td = -1.0;
        profile.splitTimeStep(x, speed, x + speed * dt, tc, td);
        EXPECT_NEAR(tc + td, dt, 1e-12) << t.edgeAngle << " " << x << " " << speed;
        EXPECT_GE(tc, 0.0);
        EXPECT_GE(td, 0.0);
      }
  }
  // Across the flow the piece sees the front at once: it arrives after (Lm - X) / speed.
  const TubeProfile across(tube(3.0, 0.0, 0.7), dt);
  double tc = 0.0, td = 0.0;
  across.splitTimeStep(2.5, 1.0, 4.5, tc, td);
  EXPECT_NEAR(td, 0.5, 1e-15);
  EXPECT_NEAR(tc, 1.5, 1e-15);
  across.splitTimeStep(0.5, 1.0, 2.5, tc, td);
  EXPECT_EQ(tc, 0.0);
  EXPECT_NEAR(td, dt, 1e-15);
}

// b = c = d: flat at b and b |Q| (t_c + t_d) = b |Q| dt; b = c: all of the tube holds c, |c Q
// dt|; b outside [d, c]: flat at b. In the triangle's tube (across the flow) a front a quarter
// of the way in reaches the edge after (Lm - X) / speed.
TEST(PlaneFlowTubes, AProfileDeliversItsStatesThroughTheEdge) {
  const double dt = 0.5, q = -3.0;
  for (const FlowTube& t : {tube(3.0, 0.5, 0.7), tube(1.3, 0.5, 1.2), tube(3.0, 0.0, 0.7)}) {
    const TubeProfile profile(t, dt);
    const TubeProfile::Transport flat = profile.transport(0.2, 0.2, 0.2, 2.0, q);
    EXPECT_NEAR(flat.volume, 0.2 * 3.0 * dt, 1e-12);
    EXPECT_EQ(flat.edgeState, 0.2);
    EXPECT_EQ(flat.endState, 0.2);
    const TubeProfile::Transport full = profile.transport(0.3, 0.3, 0.1, 2.0, q);
    EXPECT_NEAR(full.volume, 0.3 * 3.0 * dt, 1e-15);
    EXPECT_TRUE(full.frontPassed);
    EXPECT_EQ(full.inflowArea, t.area);
    const TubeProfile::Transport outside = profile.transport(0.6, 0.1, 0.5, 0.0, q);
    EXPECT_EQ(outside.edgeState, 0.6);
    EXPECT_EQ(outside.inflowArea, 0.5 * t.area);
  }
  const Triangle tri;
  const FlowTube first = KorvPlane::traceFlowTubes(tri.a, tri.b, tri.sides(), Vector2(1.0, 0.0)).tubes.at(0);
  const TubeProfile profile(first, 2.0);
  // b = 0.2 between c = 0.5 and d = 0.1: a quarter of the 1.5 m2 holds c, up to x' = 1 of the
  // inflow side's 2 m, so the front stands 1 m before the edge.
  const TubeProfile::Transport moving = profile.transport(0.2, 0.5, 0.1, 0.8, 1.0);
  EXPECT_NEAR(moving.inflowArea, 0.375, 1e-15);
  EXPECT_NEAR(moving.volume, 0.1 * 1.25 + 0.5 * 0.75, 1e-12);  // d for 1 / 0.8 s, then c
  EXPECT_EQ(moving.edgeState, 0.5);
  EXPECT_EQ(moving.endState, 0.5);
  EXPECT_NEAR(moving.remainingArea, 0.0, 1e-12);
}

TEST(PlaneFlowTubes, TheEdgeTakesTheStatesItsTubesLeave) {
  EXPECT_EQ(KorvPlane::edgeConcentration({0.3, 0.3}, {0.2, 0.9}, 0.7), 0.3);
  EXPECT_NEAR(KorvPlane::edgeConcentration({0.1, 0.4}, {0.75, 0.25}, 0.7), 0.175, 1e-15);
  EXPECT_NEAR(KorvPlane::edgeConcentration({0.1, 0.4}, {1.5, 0.5}, 0.7), 0.175, 1e-15);
  EXPECT_EQ(KorvPlane::edgeConcentration({}, {}, 0.7), 0.7);
}

}  // namespace
