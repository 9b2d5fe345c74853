// Time step: dt = min(CFL x DTmax, min(CFL, 1/4) x CharSize / (|qn| / h + sqrt(g h))) over the
// sides of all edges that hold water (qn only on wet sides), with the configured initial step on
// a first step that no edge limited.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/TimeStep.h"

namespace kernels::test {
namespace {

using model::ParameterID;

class TimeStepTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;  // CFLnumber 0.9, DTmax 10

  // Reduction over one edge, started at DTmax as the launcher does.
  double edgeLimit(const Cell<double>& L, int wetL, const Cell<double>& R, int wetR,
                   std::array<double, 2> n, std::array<double, 2> size) {
    double limit = 10.0;
    kernel_HYDRAULICS_TimeStep(n.data(), size.data(), &wetL, &wetR, L.state.data(), R.state.data(),
                               &L.bottom, &R.bottom, &limit);
    return limit;
  }
};

// Uniform state h = 2, (u, v) = (1.5, -0.5), normal (0.6, 0.8): |un| = 0.5, sizes 4 and 3:
// dt = CFL x 3 / (0.5 + sqrt(2 g)) for CFL 0.2, and 0.25 x 3 / (0.5 + sqrt(2 g)) for CFL 0.9,
// to 1e-12 relative.
TEST_F(TimeStepTest, UniformStateGivesCflTimesSizeOverWaveSpeed) {
  const Cell<double> cell{{2.5, 3.0, -1.0}, 0.5};
  const double sizeOverSpeed = 3.0 / (0.5 + std::sqrt(gravity * 2.0));
  for (const double cfl : {0.2, 0.9}) {
    SCOPED_TRACE(cfl);
    parameters.setReal(ParameterID::CFLnumber, cfl);
    const double limit = edgeLimit(cell, 1, cell, 1, {0.6, 0.8}, {4.0, 3.0});
    bool firstStep = false;
    const double dt = lowerHydraulicTimeStep(limit, firstStep, 0.1, 1e12);
    const double expected = std::min(cfl, 0.25) * sizeOverSpeed;
    EXPECT_NEAR(dt, expected, 1e-12 * expected);
  }
}

TEST_F(TimeStepTest, DrySidesDoNotLimit) {
  const Cell<double> wet{{2.5, 0.0, 0.0}, 0.5};
  const Cell<double> dry{{0.5, 0.0, 0.0}, 0.5};
  const double wetLimit = 4.0 / (std::sqrt(gravity * 2.0) + 1e-12) * (0.25 / 0.9);
  EXPECT_DOUBLE_EQ(edgeLimit(wet, 1, dry, 0, {1.0, 0.0}, {4.0, 0.01}), wetLimit);
  // A wet flag on a cell without water (left over from a kernel that emptied it) limits nothing.
  EXPECT_EQ(edgeLimit(dry, 1, dry, 1, {1.0, 0.0}, {4.0, 4.0}), 10.0);
}

// A film of 0.5 mm, at or below MinWaterDepth (1 mm) and so dry for the update, still moves
// through the edge flux: it limits the step by its wave speed alone, whatever its flag, and a
// discharge left on it counts for nothing: 0.4 / (sqrt(g h) + 1e-12) x 0.25 / 0.9 with h = H - zb,
// to 4 ulp.
TEST_F(TimeStepTest, FilmBelowTheMinimumDepthLimitsByItsWaveSpeed) {
  const Cell<double> film{{0.5005, 0.3, -0.2}, 0.5};
  const Cell<double> dry{{0.5, 0.0, 0.0}, 0.5};
  const double h = film.state[0] - film.bottom;
  const double filmLimit = 0.4 / (std::sqrt(gravity * h) + 1e-12) * (0.25 / 0.9);
  for (const int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    EXPECT_DOUBLE_EQ(edgeLimit(dry, 0, film, flag, {1.0, 0.0}, {4.0, 0.4}), filmLimit);
  }
}

TEST_F(TimeStepTest, FirstStepWithoutLimitUsesTheInitialStep) {
  bool firstStep = true;
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(10.0, firstStep, 0.25, 1e12), 0.25);
  EXPECT_FALSE(firstStep);
  // Later steps: CFL x DTmax, never above the step the time loop allows.
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(10.0, firstStep, 0.25, 1e12), 9.0);
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(10.0, firstStep, 0.25, 2.0), 2.0);
  // A first step that an edge limited takes that limit.
  firstStep = true;
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(1.0, firstStep, 0.25, 1e12), 0.9);
}

// Positivity: a triangle at rest with depth 1 on a flat bed, whose three edges face a dry cell
// or a shallower one, is advanced by one step of the size the time-step kernel gives its edges
// at CFL 0.9. Its new depth lies in [0, 1] (no depth below -1e-12, the mass check's bound).
TEST_F(TimeStepTest, StepOfAWetTriangleDrainingThroughAllEdgesKeepsItsDepthNonNegative) {
  using Vec = std::array<double, 2>;
  struct Case { Vec a, b, c; double neighbourDepth; const char* what; };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {10, 5}, 0.0, "right triangle 10 x 5, dry neighbours"},
      {{0, 0}, {10, 0}, {10, 5}, 0.3, "right triangle 10 x 5, shallow neighbours"},
      {{0, 0}, {2, 0}, {1, std::sqrt(3.0)}, 0.0, "equilateral, dry neighbours"},
      {{0, 0}, {20, 0}, {9, 1}, 0.0, "flat obtuse triangle, dry neighbours"},
  };
  const double zb = 0.0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Cell<double> cell{{zb + 1.0, 0.0, 0.0}, zb};
    const Cell<double> neighbour{{zb + k.neighbourDepth, 0.0, 0.0}, zb};
    const int neighbourWet = k.neighbourDepth > minWaterDepth ? 1 : 0;
    const Vec corners[3] = {k.a, k.b, k.c};
    const double area = 0.5 * ((k.b[0] - k.a[0]) * (k.c[1] - k.a[1]) - (k.c[0] - k.a[0]) * (k.b[1] - k.a[1]));
    const Vec centroid{(k.a[0] + k.b[0] + k.c[0]) / 3.0, (k.a[1] + k.b[1] + k.c[1]) / 3.0};

    // Edge i from corner i to i + 1 (counter-clockwise): the cell is its left cell.
    double lengths[3];
    std::array<double, 5> fluxes[3];
    Vec normals[3];
    double limit = 10.0;
    for (int i = 0; i < 3; ++i) {
      const Vec p = corners[i], q = corners[(i + 1) % 3];
      lengths[i] = std::hypot(q[0] - p[0], q[1] - p[1]);
      normals[i] = {(q[1] - p[1]) / lengths[i], -(q[0] - p[0]) / lengths[i]};
      const double centroidDistance =
          (p[0] - centroid[0]) * normals[i][0] + (p[1] - centroid[1]) * normals[i][1];
      const std::array<double, 2> size{2.0 * centroidDistance, 2.0 * centroidDistance};
      limit = std::min(limit, edgeLimit(cell, 1, neighbour, neighbourWet, normals[i], size));
    }
    bool firstStep = false;
    const double dt = lowerHydraulicTimeStep(limit, firstStep, 0.1, 1e12);

    const int wet = 1;
    for (int i = 0; i < 3; ++i) {
      kernel_HYDRAULICS_InternalFluxes(normals[i].data(), &wet, &neighbourWet, cell.state.data(),
                                       neighbour.state.data(), &cell.bottom, &neighbour.bottom,
                                       fluxes[i].data());
    }
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* fluxPtrs[3] = {fluxes[0].data(), fluxes[1].data(), fluxes[2].data()};
    const int edgeSign[3] = {1, 1, 1};
    std::array<double, 3> state = cell.state;
    int isWetted = 1, check = 1;
    updateCellHydraulics<double>(nullptr, dt, &area, lengthPtrs, fluxPtrs, edgeSign, state.data(),
                                 &cell.bottom, &isWetted, &check);
    EXPECT_EQ(check, 1) << "depth " << state[0] - zb << " after dt = " << dt;
    EXPECT_GE(state[0] - zb, -1e-12);
    EXPECT_LE(state[0] - zb, 1.0);
  }
}

}  // namespace
}  // namespace kernels::test
