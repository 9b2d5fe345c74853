// Edge fluxes of the shallow-water model: hydrostatic reconstruction + HLLC (internal edges)
// and the wall flux, checked against the exact fluxes of states whose solution is known.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/WallFluxes.h"

namespace kernels::test {
namespace {

using Flux = std::array<double, 5>;
using Vec = std::array<double, 2>;

class EdgeFluxTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;
};

Vec unitNormal(double angle) { return {std::cos(angle), std::sin(angle)}; }

int wetFlag(const Cell<double>& c) { return isWetDepth(c.state[0] - c.bottom) ? 1 : 0; }

Flux internalFlux(const Vec& n, const Cell<double>& L, const Cell<double>& R) {
  const int wL = wetFlag(L), wR = wetFlag(R);
  Flux f;
  internalEdgeFlux<double>(n.data(), wL, wR, L.state.data(), R.state.data(), L.bottom, R.bottom, f.data(), nullptr,
                           nullptr);
  return f;
}

// Pre-balanced hydrostatic pressure of a cell: g H (0.5 H - zb) = 0.5 g H (H - 2 zb).
double pressure(const Cell<double>& c) { return 0.5 * gravity * c.state[0] * (c.state[0] - 2.0 * c.bottom); }

Cell<double> atRest(double H, double zb) { return {{std::max(H, zb), 0.0, 0.0}, zb}; }

// Lake at rest: F0 = 0, F[1,2] = 0.5 g H (H - 2 zbL) n, F[3,4] = -0.5 g H (H - 2 zbR) n, to 1e-12
// relative to 0.5 g H^2 (dry cells hold H = zb).
TEST_F(EdgeFluxTest, LakeAtRestOverBedStepIsBalancedExactly) {
  struct Case { double H, zbL, zbR, angle; const char* what; };
  const Case cases[] = {
      {2.0, 0.5, 1.2, 0.3, "step up, both wet"},
      {2.0, 1.2, 0.3, -2.0, "step down, both wet"},
      {1.0, 0.2, 1.5, 1.1, "right cell dry above the surface"},
      {1.0, 1.5, 0.2, 0.0, "left cell dry above the surface"},
      {1.0, 0.0, 1.0, 0.7, "surface exactly at the right bed"},
      {0.0, 0.3, 0.8, 2.5, "both cells dry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Cell<double> L = atRest(c.H, c.zbL), R = atRest(c.H, c.zbR);
    const Vec n = unitNormal(c.angle);
    const Flux f = internalFlux(n, L, R);
    const double scale = 0.5 * gravity * std::max({c.H, c.zbL, c.zbR}) * std::max({c.H, c.zbL, c.zbR});
    EXPECT_NEAR(f[0], 0.0, 1e-12 * scale);
    EXPECT_NEAR(f[1], pressure(L) * n[0], 1e-12 * scale);
    EXPECT_NEAR(f[2], pressure(L) * n[1], 1e-12 * scale);
    EXPECT_NEAR(f[3], -pressure(R) * n[0], 1e-12 * scale);
    EXPECT_NEAR(f[4], -pressure(R) * n[1], 1e-12 * scale);
  }
}

// A triangle at rest whose edges face a lower wet cell, a dry cell above the surface (the
// triangle being that edge's right cell) and a wall: the update keeps H, qx = qy = 0 to 1e-12.
TEST_F(EdgeFluxTest, ClosedCellAtRestWithSteppedNeighboursStaysAtRest) {
  const Cell<double> cell = atRest(1.3, 0.4);
  const Vec a{0.0, 0.0}, b{2.0, 0.0}, c{0.0, 1.5};
  // Outward normals and lengths of the edges ab, bc, ca.
  const double lengths[3] = {2.0, 2.5, 1.5};
  const Vec out[3] = {{0.0, -1.0}, {0.6, 0.8}, {-1.0, 0.0}};

  Flux f0 = internalFlux(out[0], cell, atRest(1.3, 0.1));
  const Vec inward{-out[1][0], -out[1][1]};
  Flux f1 = internalFlux(inward, atRest(1.3, 1.6), cell);
  Flux f2;
  kernel_HYDRAULICS_WallFluxes<double>(cell.state.data(), &cell.bottom, out[2].data(), f2.data(), nullptr,
                                       nullptr, nullptr);

  const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const double* fluxPtrs[3] = {f0.data(), f1.data(), f2.data()};
  const int edgeSign[3] = {1, -1, 1};
  std::array<double, 3> state = cell.state;
  const double area = 0.5 * (b[0] - a[0]) * (c[1] - a[1]);
  int isWetted = 0, check = 1;
  updateCellHydraulics<double>(nullptr, 0.5, &area, lengthPtrs, fluxPtrs, edgeSign, state.data(),
                               &cell.bottom, &isWetted, &check);
  EXPECT_NEAR(state[0], 1.3, 1e-12);
  EXPECT_NEAR(state[1], 0.0, 1e-12);
  EXPECT_NEAR(state[2], 0.0, 1e-12);
  EXPECT_EQ(isWetted, 1);
  EXPECT_EQ(check, 1);
}

// Equal states on a flat bed give the physical flux: F0 = q.n, F[1,2] = (q.n) q / h + P n,
// F[3,4] = -F[1,2], to 1e-12 relative.
TEST_F(EdgeFluxTest, EqualStatesGiveThePhysicalFlux) {
  struct Case { double h, u, v, angle; const char* what; };
  const Case cases[] = {
      {1.5, 0.0, 0.0, 0.4, "at rest"},
      {1.5, 0.8, -0.3, 0.4, "subcritical"},
      {0.4, 6.0, 1.0, 0.1, "supercritical along the normal"},
      {0.4, -6.0, 0.5, 0.1, "supercritical against the normal"},
  };
  const double zb = 0.25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Cell<double> cell{{zb + c.h, c.h * c.u, c.h * c.v}, zb};
    const Vec n = unitNormal(c.angle);
    const Flux f = internalFlux(n, cell, cell);
    const double qn = cell.state[1] * n[0] + cell.state[2] * n[1];
    const double expected[3] = {qn, qn * cell.state[1] / c.h + pressure(cell) * n[0],
                                qn * cell.state[2] / c.h + pressure(cell) * n[1]};
    const double scale = std::fabs(expected[1]) + std::fabs(expected[2]) + 1.0;
    EXPECT_NEAR(f[0], expected[0], 1e-12 * scale);
    EXPECT_NEAR(f[1], expected[1], 1e-12 * scale);
    EXPECT_NEAR(f[2], expected[2], 1e-12 * scale);
    EXPECT_NEAR(f[3], -expected[1], 1e-12 * scale);
    EXPECT_NEAR(f[4], -expected[2], 1e-12 * scale);
  }
}

// Mirroring the edge (cells exchanged, discharges reflected at the edge line) mirrors the flux:
// F0' = -F0, F'[1,2] = M F[3,4], F'[3,4] = M F[1,2] with M the reflection, to 1e-12 relative.
TEST_F(EdgeFluxTest, MirroredStatesGiveTheMirroredFlux) {
  struct Case { Cell<double> L, R; double angle; const char* what; };
  const Case cases[] = {
      {{{1.8, 0.9, 0.2}, 0.3}, {{1.6, -0.4, 0.5}, 0.5}, 0.5, "wet, bed step"},
      {{{1.2, 3.5, 0.0}, 0.9}, {{1.0, 2.0, 1.0}, 0.1}, -1.2, "wet, fast flow"},
      {{{1.0, 0.6, -0.2}, 0.2}, {{1.4, 0.0, 0.0}, 1.4}, 2.2, "dry right cell above the surface"},
      {{{0.9, 0.0, 0.0}, 0.9}, {{1.7, -1.1, 0.3}, 0.2}, 0.0, "dry left cell below the surface"},
  };
  auto reflect = [](const Vec& n, double x, double y) {
    const double dot = x * n[0] + y * n[1];
    return Vec{x - 2.0 * dot * n[0], y - 2.0 * dot * n[1]};
  };
  auto mirrored = [&](const Vec& n, const Cell<double>& c) {
    const Vec q = reflect(n, c.state[1], c.state[2]);
    return Cell<double>{{c.state[0], q[0], q[1]}, c.bottom};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec n = unitNormal(c.angle);
    const Flux f = internalFlux(n, c.L, c.R);
    const Flux m = internalFlux(n, mirrored(n, c.R), mirrored(n, c.L));
    const Vec left = reflect(n, f[3], f[4]), right = reflect(n, f[1], f[2]);
    double scale = 1.0;
    for (double v : f) scale = std::max(scale, std::fabs(v));
    EXPECT_NEAR(m[0], -f[0], 1e-12 * scale);
    EXPECT_NEAR(m[1], left[0], 1e-12 * scale);
    EXPECT_NEAR(m[2], left[1], 1e-12 * scale);
    EXPECT_NEAR(m[3], right[0], 1e-12 * scale);
    EXPECT_NEAR(m[4], right[1], 1e-12 * scale);
  }
}

// A wet cell flowing towards a dry cell whose bed lies above its surface: no water passes
// (F0 exactly 0) and each cell feels only its own hydrostatic pressure.
TEST_F(EdgeFluxTest, NoFluxIntoDryCellAboveTheWaterSurface) {
  const Vec n = unitNormal(0.8);
  const Cell<double> wet{{1.0, 2.0 * n[0], 2.0 * n[1]}, 0.2};
  const Cell<double> dry = atRest(0.0, 1.3);
  const Flux f = internalFlux(n, wet, dry);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_NEAR(f[1], pressure(wet) * n[0], 1e-12);
  EXPECT_NEAR(f[2], pressure(wet) * n[1], 1e-12);
  EXPECT_NEAR(f[3], -pressure(dry) * n[0], 1e-12);
  EXPECT_NEAR(f[4], -pressure(dry) * n[1], 1e-12);

  // The same dry cell below the surface does receive water.
  const Flux into = internalFlux(n, wet, atRest(0.0, 0.1));
  EXPECT_GT(into[0], 0.0);

  // A wet flag left on an emptied cell with a stale discharge carries nothing (no 0 / 0).
  const Cell<double> emptied{{0.5, 1.0, 1.0}, 0.5};
  const int flagged = 1;
  Flux stale;
  internalEdgeFlux<double>(n.data(), flagged, flagged, emptied.state.data(), emptied.state.data(), emptied.bottom,
                           emptied.bottom, stale.data(), nullptr, nullptr);
  EXPECT_EQ(stale[0], 0.0);
  EXPECT_NEAR(stale[1], pressure(emptied) * n[0], 1e-12);
  EXPECT_NEAR(stale[3], -pressure(emptied) * n[0], 1e-12);
}

// A wall lets nothing through and pushes with P n; components 3 and 4 stay 0.
TEST_F(EdgeFluxTest, WallCarriesOnlyThePressure) {
  const Cell<double> cell{{2.0, 1.0, -0.5}, 0.5};
  const Vec n = unitNormal(1.9);
  Flux f;
  kernel_HYDRAULICS_WallFluxes<double>(cell.state.data(), &cell.bottom, n.data(), f.data(), nullptr, nullptr,
                                       nullptr);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_DOUBLE_EQ(f[1], pressure(cell) * n[0]);
  EXPECT_DOUBLE_EQ(f[2], pressure(cell) * n[1]);
  EXPECT_EQ(f[3], 0.0);
  EXPECT_EQ(f[4], 0.0);
}

}  // namespace
}  // namespace kernels::test
