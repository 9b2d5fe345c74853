// Hydraulic boundary fluxes: weirs against the Poleni law, water-level and inflow boundaries,
// the uniform-flow outflow at normal depth, the wall fallbacks and the internal boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/hydraulics/Boundary.h"
#include "kernels/hydraulics/FrictionLaw.h"
#include "kernels/hydraulics/RiemannSolver.h"

namespace kernels::test {
namespace {

using model::ParameterID;
using Flux = std::array<double, 5>;
using Record = std::array<double, model::BoundaryRecordSize>;

// One boundary edge with normal (0.6, 0.8): left cell L, right cell R (internal boundaries).
class BoundaryFluxTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;
  const double n[2] = {0.6, 0.8};
  Cell<double> L{{3.0, 0.0, 0.0}, 1.0};
  Cell<double> R{{3.0, 0.0, 0.0}, 0.5};
  double chezyL = 100.0, chezyR = 100.0;
  double charSize[2] = {2.0, 2.0};

  Flux boundaryFlux(int type, int t1, int t2, const Record& d) {
    const int hydBType[3] = {type, t1, t2};
    Flux flux;
    flux.fill(-777.0);
    kernel_HYDRAULICS_Boundary(hydBType, d.data(), n, L.state.data(), R.state.data(), &L.bottom,
                               &R.bottom, &chezyL, &chezyR, charSize, flux.data());
    return flux;
  }

  // (Y, Z n, 0, 0) with Z a normal momentum, the tangential part zero.
  Flux oneSided(double Y, double Z) const { return {Y, Z * n[0], Z * n[1], 0.0, 0.0}; }
  Flux wallOf(const Cell<double>& c) const { return oneSided(0.0, hydrostaticPressure(c.state[0], c.bottom)); }

  // The HLLC edge flux with wet flags from the depths, as the open boundaries use it.
  Flux edgeFlux(const std::array<double, 3>& left, double zbLeft, const std::array<double, 3>& right,
                double zbRight) const {
    const int wetL = left[0] - zbLeft > minWaterDepth ? 1 : 0;
    const int wetR = right[0] - zbRight > minWaterDepth ? 1 : 0;
    Flux flux;
    computeHydraulicEdgeFlux(n, left.data(), zbLeft, wetL, right.data(), zbRight, wetR, flux.data());
    return flux;
  }
};

void expectFlux(const Flux& actual, const Flux& expected, double tolerance, const std::string& what,
                int components = 5) {
  for (int i = 0; i < components; ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
  }
}

// What a boundary edge gives its inner cell: the mass flux and L's momentum (components 3 and 4
// of an edge solved against a ghost belong to the ghost).
void expectFluxIntoL(const Flux& actual, const Flux& expected, double tolerance, const std::string& what) {
  expectFlux(actual, expected, tolerance, what, 3);
}

// Poleni: q = 2/3 mu sqrt(2 g) h^(3/2) per metre of crest for a head h over the crest, with mu
// growing by (head / crest height) times a factor. The weir rule of the data modification
// turns q into a rate per flow area of the node string, the weir boundary back into q at the
// cell's depth. Exact to 1e-12 relative.
TEST_F(BoundaryFluxTest, WeirOutflowFollowsPoleni) {
  const double crest = 10.0, bed = 9.0, mu = 0.6, length = 4.0;
  struct Case { double level, heightFactor; };
  const Case cases[] = {{10.5, 0.0}, {10.5, 0.1}, {11.2, 0.0}, {10.0 + 0.5 * minWaterDepth, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const double depth = c.level - bed, head = c.level - crest;
    // The node string's mean level, flow area and lowest bed over a uniform depth.
    const std::array<double, 7> nodeString{c.level, 0.0, length * depth, bed, bed, length, 0.0};
    Record d{};
    d[10] = crest, d[11] = mu, d[12] = c.heightFactor;
    const std::array<int, 7> weirRule{3, 3, 10, 11, 12, 0, 0};
    const int edges = 4;
    const double time = 0.0;
    std::array<double, 2> local{};
    kernel_DATA_EdgeModification(weirRule.data(), nodeString.data(), nodeString.data(),
                                 static_cast<const double*>(nullptr), static_cast<const double*>(nullptr),
                                 &edges, &edges, &length, &length, &time, local.data(), d.data());

    L = {{c.level, 0.0, 0.0}, bed};
    const double coefficient = mu + head * c.heightFactor / (crest - bed);
    const double poleni = head < minWaterDepth
                              ? 0.0
                              : 2.0 / 3.0 * coefficient * std::sqrt(2 * gravity) * std::pow(head, 1.5);
    for (int type : {106, 108, 327, 329}) {
      const Flux flux = boundaryFlux(type, 1, 0, d);
      EXPECT_NEAR(flux[0], poleni, 1e-12 * poleni) << type;
      expectFlux(flux, {flux[0], wallOf(L)[1], wallOf(L)[2], 0, 0}, 1e-12, "pressure only");
    }
  }
}

// "zhydrograph": at its level the edge holds the cell like a wall (a lake at rest stays); a
// higher level drives water in (only when inflow is allowed, d[1] = 1), a lower one lets the
// outflowing cell drain.
TEST_F(BoundaryFluxTest, WaterLevelBoundaryHoldsItsLevel) {
  const double level = 3.0;
  Record d{};
  d[0] = level, d[1] = 1.0;
  L = {{level, 0.0, 0.0}, 1.0};
  expectFluxIntoL(boundaryFlux(114, 1, 0, d), wallOf(L), 1e-12, "at the level");

  L.state[0] = 2.5;
  EXPECT_LT(boundaryFlux(114, 1, 0, d)[0], -0.1) << "below the level: inflow";
  d[1] = 0.0;
  expectFlux(boundaryFlux(114, 1, 0, d), wallOf(L), 0, "inflow not allowed");

  L = {{3.5, 0.6, 0.8}, 1.0};  // qn = 1 outward
  EXPECT_GT(boundaryFlux(114, 1, 0, d)[0], 1.0) << "above the level and outflowing";
  d[0] = 0.0;  // level below the bottom: drain against a dry ghost
  expectFlux(boundaryFlux(114, 1, 0, d), edgeFlux(L.state, 1.0, {1.0, 0.6, 0.8}, 1.0), 1e-12, "dry ghost");
}

// "uniform_out", slope S = 1e-3, Manning n = 0.03, depth 1: the normal-depth discharge is
// q = h^(5/3) sqrt(S) / n. A cell carrying that q at that depth leaves through the edge with q;
// the ghost cell sits CharSize S lower, so the match is to 1e-4 relative.
TEST_F(BoundaryFluxTest, UniformOutflowPassesTheNormalDischarge) {
  const double S = 1e-3, manning = 0.03, h = 1.0;
  const double q = std::pow(h, 5.0 / 3.0) * std::sqrt(S) / manning;
  charSize[0] = 0.01;
  L = {{h, q * n[0], q * n[1]}, 0.0};
  chezyL = frictionChezyFactor(h, manning);
  Record d{};
  d[0] = S;
  EXPECT_NEAR(boundaryFlux(104, 1, 0, d)[0], q, 1e-4 * q);

  // A slower cell (still subcritical) faces the shallower normal depth of its own discharge.
  L.state = {h, 0.5 * q * n[0], 0.5 * q * n[1]};
  EXPECT_GT(boundaryFlux(104, 1, 0, d)[0], 0.5 * q * (1 + 1e-3));

  // Without friction, or with a slope that is not positive, the ghost keeps the cell's depth.
  const double ghostBottom = -charSize[0] * S;
  const Flux zeroGradient = edgeFlux(L.state, 0.0, {ghostBottom + h, L.state[1], L.state[2]}, ghostBottom);
  parameters.setInt(ParameterID::FrictionOn, 0);
  chezyL = std::nan("");  // must not be read
  expectFlux(boundaryFlux(104, 1, 0, d), zeroGradient, 1e-12, "friction off");
  parameters.setInt(ParameterID::FrictionOn, 1);
  chezyL = frictionChezyFactor(h, manning);
  d[0] = 0.0;
  expectFlux(boundaryFlux(104, 1, 0, d), edgeFlux(L.state, 0.0, L.state, 0.0), 1e-12, "flat");
}

// Inflows carry exactly the signed rate t1 d[2] into the cell (negative: against the outward
// normal), with the momentum Y^2 / h + pressure at the boundary depth: the cell's own depth when
// subcritical, else the normal depth for slope d[1] ("uniform_in") or the depth of Froude
// number d[1] ("froude_in"). Exact to 1e-12.
TEST_F(BoundaryFluxTest, InflowCarriesItsDischarge) {
  const double Y = -2.0, zb = 1.0;
  auto momentum = [&](double h) { return hydrostaticPressure(zb + h, zb) + (h >= minWaterDepth ? Y * Y / h : 0.0); };
  const double normal = std::cbrt(Y * Y / (gravity * 100.0 * 1e-3));
  const double froude = std::cbrt(Y * Y / (4.0 * gravity));
  struct Case { int type; double cellDepth, parameter; int friction; double boundaryDepth; const char* what; };
  const Case cases[] = {
      {100, 2.0, 1e-3, 1, 2.0, "uniform_in, subcritical cell: own depth"},
      {100, 0.0, 1e-3, 1, normal, "uniform_in, dry cell: normal depth"},
      {100, 0.0, 1e-3, 0, 0.0, "uniform_in without friction: own depth"},
      {100, 0.0, 0.0, 1, 0.0, "uniform_in without slope: own depth"},
      {102, 2.0, 2.0, 1, froude, "froude_in, F = 2"},
      {102, 2.0, 0.5, 1, 2.0, "froude_in, F < 1: own depth"},
  };
  for (const Case& c : cases) {
    parameters.setInt(ParameterID::FrictionOn, c.friction);
    L = {{zb + c.cellDepth, 0.0, 0.0}, zb};
    Record d{};
    d[1] = c.parameter, d[2] = 2.0;
    expectFlux(boundaryFlux(c.type, -1, 0, d), oneSided(Y, momentum(c.boundaryDepth)), 1e-12, c.what);
  }
}

// Every boundary whose condition does not let water through this step, and every unknown type
// code, gives the one-sided wall (0, P(HL, zbL) n, 0, 0). Cell: discharge into the domain;
// boundary values all 0.
TEST_F(BoundaryFluxTest, ClosedBoundariesAndUnknownTypesActAsWalls) {
  L = {{3.0, -0.3, -0.4}, 1.0};
  const Record d{};
  for (int type : {100, 102, 104, 106, 108, 110, 112, 114, 116, 326, 327, 328, 329, 330, 331,
                   332, 333, 334, 335, 0, 101, 225, 999, -100}) {
    expectFlux(boundaryFlux(type, 1, 0, d), wallOf(L), 0, "type " + std::to_string(type));
  }
}

// Open external boundaries solve the edge against a ghost cell on L's bottom: the imposed level
// with L's discharge or at rest, the imposed level and inflow d[0] against the normal, or a dry
// ghost for a draining cell. Cell L: level 3 on bottom 1, discharge (0.6, 0.8) outward.
TEST_F(BoundaryFluxTest, OpenBoundariesSolveAgainstTheirGhost) {
  L = {{3.0, 0.6, 0.8}, 1.0};
  struct Case { int type, t1; Record d; std::array<double, 3> ghost; const char* what; };
  auto record = [](double d0, double d1) { Record d{}; d[0] = d0, d[1] = d1; return d; };
  const Case cases[] = {
      {114, 1, record(3.2, 0.0), {3.2, 0.6, 0.8}, "zhydrograph, outflow under a higher level"},
      {114, 1, record(0.5, 0.0), {1.0, 0.6, 0.8}, "zhydrograph, level below the bottom: dry ghost"},
      {116, 1, record(0.4, 3.2), {3.2, -0.4 * 0.6, -0.4 * 0.8}, "zqhydrograph, level and inflow"},
      {116, 1, record(0.4, 0.5), {1.0, 0.0, 0.0}, "zqhydrograph, level below the bottom: dry ghost"},
      {335, 1, record(2.8, 0.0), {2.8, 0.6, 0.8}, "zhydrograph_linked, outflow side"},
  };
  for (const Case& c : cases) {
    expectFluxIntoL(boundaryFlux(c.type, c.t1, 0, c.d), edgeFlux(L.state, L.bottom, c.ghost, L.bottom), 0, c.what);
  }
  L.state = {3.0, -0.6, -0.8};
  expectFluxIntoL(boundaryFlux(114, 1, 0, record(3.2, 1.0)), edgeFlux(L.state, L.bottom, {3.2, 0, 0}, L.bottom), 0,
                  "zhydrograph, inflow allowed: ghost at rest");
}

// Outflows at the cell's own depth ("hqrelation" rate d[1] per depth, at most critical flow;
// "zero_gradient" the cell's normal discharge) and the linked inflow sides with their depth rules t2.
// Cell L: depth 2 on bottom 1, qn = 1, qt = 0.5. Exact to 1e-12.
TEST_F(BoundaryFluxTest, RatingCurveAndLinkedBoundaries) {
  L = {{3.0, 0.6 * 1.0 - 0.8 * 0.5, 0.8 * 1.0 + 0.6 * 0.5}, 1.0};
  const double h = 2.0, qt = 0.5, P = hydrostaticPressure(3.0, 1.0);
  auto flux = [&](double Y, double normal, double tangential) {
    return Flux{Y, normal * n[0] - tangential * n[1], normal * n[1] + tangential * n[0], 0, 0};
  };
  auto own = [&](double Y) { return flux(Y, P + Y * Y / h, qt * Y / h); };
  const double froudeDepth = std::cbrt(0.81 / (4 * gravity));
  struct Case { int type, t1, t2; std::array<double, 8> d; Flux expected; const char* what; };
  const Case cases[] = {
      {110, 1, 0, {0, 0.3}, own(0.6), "hqrelation_out"},
      {110, 1, 0, {0, 9.0}, own(h * std::sqrt(gravity * h)), "hqrelation_out above critical flow: critical flow"},
      {331, 1, 0, {0, 0.3}, own(0.6), "hqrelation_linked, outflow side"},
      {333, 1, 0, {0, 0, 0, 0, 0, 0.3}, own(0.6), "2way_hqrelation_linked, outflow side"},
      {112, 1, 0, {}, own(1.0), "zero_gradient_out"},
      {326, -1, 3, {0, 0, 0, 2.0, 0.25}, flux(-0.5, P, 0), "weir_linked, inflow side, pressure only"},
      {330, -1, 2, {0, 1.0, 0.7}, own(-0.7), "hqrelation_linked, inflow side, own depth"},
      {332, -1, 2, {0, 0, 0, 0, 0, 1.0, 0.7}, own(-0.7), "2way_hqrelation_linked, inflow side"},
      {334, -1, 1, {0, 0.9, 2.0},
       flux(-0.9, hydrostaticPressure(1.0 + froudeDepth, 1.0) + 0.81 / froudeDepth, 0),
       "zhydrograph_linked, inflow side, Froude depth"},
      {334, -1, 4, {0, 0.9, 2.0}, {0, 0, 0, 0, 0}, "unknown depth rule: no flux"},
  };
  for (const Case& c : cases) {
    Record d{};
    std::copy(c.d.begin(), c.d.end(), d.begin());
    expectFlux(boundaryFlux(c.type, c.t1, c.t2, d), c.expected, 1e-12, c.what);
  }
}

// Internal boundaries: closed ones give each cell its own pressure, so a lake at rest over a
// bed step stays at rest exactly as across an internal edge; open ones are an internal edge
// with the wet flags of the depths.
TEST_F(BoundaryFluxTest, InternalBoundariesClosedAndOpen) {
  const Flux internalAtRest = edgeFlux(L.state, L.bottom, R.state, R.bottom);
  Record d{};
  for (int type : {222, 218, 220}) {
    expectFlux(boundaryFlux(type, 1, 2, d), internalAtRest, 1e-12, "closed " + std::to_string(type));
  }
  L.state = {3.2, 0.4, -0.1};
  R.state = {2.9, 0.1, 0.3};
  d[1] = 1.0, d[3] = 1.0;
  const Flux open = edgeFlux(L.state, L.bottom, R.state, R.bottom);
  expectFlux(boundaryFlux(220, 1, 0, d), open, 0, "dynamic wall open");
  expectFlux(boundaryFlux(224, 1, 0, d), open, 0, "impulse wave boundary released");
}

// "hqrelation_internal": Y = t1 d[1] h of the upstream cell crosses; the downstream cell takes
// it by its depth rule (here own depth: Y^2 / h + pressure and the tangential part).
TEST_F(BoundaryFluxTest, InternalRatingCurveMovesWaterDownstream) {
  L.state = {3.0, 0.6, 0.8};  // depth 2, qt = 0
  R.state = {2.0, -0.8, 0.6};  // depth 1.5, qt = 1
  Record d{};
  d[1] = 0.25;
  auto momentum = [&](const Cell<double>& c, double Y, double qt) {
    const double h = c.state[0] - c.bottom;
    return std::array<double, 2>{hydrostaticPressure(c.state[0], c.bottom) + Y * Y / h, qt * Y / h};
  };
  auto twoSided = [&](double Y, std::array<double, 2> mL, std::array<double, 2> mR) {
    return Flux{Y, mL[0] * n[0] - mL[1] * n[1], mL[0] * n[1] + mL[1] * n[0],
                -(mR[0] * n[0] - mR[1] * n[1]), -(mR[0] * n[1] + mR[1] * n[0])};
  };
  expectFlux(boundaryFlux(218, 1, 2, d), twoSided(0.5, momentum(L, 0.5, 0), momentum(R, 0.5, 1)), 1e-12,
             "left upstream");
  expectFlux(boundaryFlux(218, -1, 2, d), twoSided(-0.375, momentum(L, -0.375, 0), momentum(R, -0.375, 1)),
             1e-12, "right upstream");
  // An unknown depth rule gives the downstream cell no momentum, and no mass when it is L.
  expectFlux(boundaryFlux(218, -1, 7, d), twoSided(0, {0, 0}, momentum(R, -0.375, 1)), 1e-12,
             "unknown rule");
  // The Froude rule takes its number where the setup composes it: R receives Y = 0.5 at the
  // depth cbrt(Y^2 / (g F^2)) for F = 2.
  using namespace model::hydraulics;
  d[hqRelation::internalDepthRuleParameter] = 2.0;
  const double h = std::cbrt(0.25 / (gravity * 4.0));
  const std::array<double, 2> froude = {hydrostaticPressure(R.bottom + h, R.bottom) + 0.25 / h, 0.0};
  expectFlux(boundaryFlux(HqRelationInternal, 1, FroudeDepth, d), twoSided(0.5, momentum(L, 0.5, 0), froude),
             1e-12, "Froude rule");
}

}  // namespace
}  // namespace kernels::test
