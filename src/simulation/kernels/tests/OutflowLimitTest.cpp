// Outflow limit before the update: a cell whose outflows over the step exceed its water A h has
// them scaled by its factor theta = A h / (dt outflow) in place, momentum moving with the removed
// water from both sides' momentum fluxes; the update then ends at a depth >= 0 (the mass check's
// -1e-12 m never reached). Cells that hold enough keep factor 1 and their fluxes bitwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/OutflowLimit.h"
#include "kernels/hydraulics/TimeStep.h"

namespace kernels::test {
namespace {

using Flux = std::array<double, 5>;

class OutflowLimitTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;  // CFLnumber 0.9

  // The cell's factor, then each of its edges scaled as the edge loop does: the cell on its side
  // of the edge, on the other a neighbour that holds enough (factor 1), or the cell itself on a
  // boundary edge. Returns the cell's factor.
  static double limit(double dt, double area, const double (&lengths)[3], const int (&signs)[3],
                      const Cell<double>& cell, int wet, Flux (&fluxes)[3], const bool (&boundary)[3] = {}) {
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* fluxPtrs[3] = {fluxes[0].data(), fluxes[1].data(), fluxes[2].data()};
    double factor = 0.0, smallest = 1.0;
    kernel_HYDRAULICS_OutflowFactor(&dt, &area, lengthPtrs, signs, cell.state.data(), &cell.bottom, fluxPtrs, &factor,
                                    static_cast<double*>(nullptr), &smallest);
    EXPECT_EQ(smallest, factor);
    const double otherFactor = 1.0, otherBottom = 0.0;
    const std::array<double, 3> otherState{1.0, 0.0, 0.0};
    const int otherWet = 1;
    for (int i = 0; i < 3; ++i) {
      const bool other = !boundary[i];
      const bool left = signs[i] == 1;
      const double* factors[2] = {&factor, other ? &otherFactor : &factor};
      const double* states[2] = {cell.state.data(), other ? otherState.data() : cell.state.data()};
      const double* bottoms[2] = {&cell.bottom, other ? &otherBottom : &cell.bottom};
      const int* wets[2] = {&wet, other ? &otherWet : &wet};
      const int l = left ? 0 : 1, r = 1 - l;
      kernel_HYDRAULICS_ScaleOutflow(factors[l], factors[r], states[l], states[r], bottoms[l], bottoms[r], wets[l],
                                     wets[r], fluxes[i].data());
    }
    return factor;
  }
};

// Unit area and edge lengths, depth 0.5 at velocity (2, -1): outflows 2 (edge 0, left cell) and 3
// (edge 2) and an inflow of 1 (edge 1, right cell) over dt 0.2 would take 1 of the 0.5 held, so
// theta = 0.5 (to 1e-12); the inflow and a deep cell's fluxes stay bitwise.
TEST_F(OutflowLimitTest, DrainingCellScalesItsOutflowsAndTheMomentumTheyCarry) {
  const double lengths[3] = {1.0, 1.0, 1.0};
  const int signs[3] = {1, -1, 1};
  const Flux original[3] = {{2.0, 5.0, 1.0, -4.0, -2.0}, {1.0, 0.5, 0.5, 0.5, 0.5}, {3.0, 0.0, 7.0, 1.0, -6.0}};
  Flux fluxes[3] = {original[0], original[1], original[2]};
  const Cell<double> cell{{10.5, 1.0, -0.5}, 10.0};
  limit(0.2, 1.0, lengths, signs, cell, 1, fluxes);

  const double theta = 0.5, u = 2.0, v = -1.0;
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    const double removed = (1 - theta) * original[i][0];
    EXPECT_NEAR(fluxes[i][0], theta * original[i][0], 1e-12);
    EXPECT_NEAR(fluxes[i][1], original[i][1] - removed * u, 1e-12);
    EXPECT_NEAR(fluxes[i][2], original[i][2] - removed * v, 1e-12);
    EXPECT_NEAR(fluxes[i][3], original[i][3] + removed * u, 1e-12);
    EXPECT_NEAR(fluxes[i][4], original[i][4] + removed * v, 1e-12);
  }
  EXPECT_EQ(fluxes[1], original[1]);

  Flux deep[3] = {original[0], original[1], original[2]};
  limit(0.2, 1.0, lengths, signs, Cell<double>{{12.0, 0.0, 0.0}, 10.0}, 1, deep);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(deep[i], original[i]) << i;
}

// The flux sums the factor loop keeps for a cell that holds enough give the update's state bitwise.
TEST_F(OutflowLimitTest, KeptFluxSumsUpdateTheCellAsTheGatheringUpdate) {
  const double lengths[3] = {1.5, 2.0, 0.7};
  const int signs[3] = {1, -1, 1};
  const Flux fluxes[3] = {{0.2, 5.0, 1.0, -4.0, -2.0}, {0.1, 0.5, 0.3, 0.2, 0.4}, {-0.3, 0.0, 7.0, 1.0, -6.0}};
  const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const double* fluxPtrs[3] = {fluxes[0].data(), fluxes[1].data(), fluxes[2].data()};
  const Cell<double> cell{{12.0, 1.0, -0.5}, 10.0};
  const double dt = 0.2, area = 3.0;
  double factor = 0.0, smallest = 1.0, sums[3];
  kernel_HYDRAULICS_OutflowFactor(&dt, &area, lengthPtrs, signs, cell.state.data(), &cell.bottom, fluxPtrs, &factor, sums,
                                  &smallest);
  EXPECT_EQ(factor, 1.0);
  std::array<double, 3> gathered = cell.state, summed = cell.state;
  int wetG = 0, wetS = 0, checkG = 1, checkS = 1;
  updateCellHydraulics<double>(nullptr, dt, &area, lengthPtrs, fluxPtrs, signs, gathered.data(), &cell.bottom, &wetG,
                               &checkG);
  applyCellFluxBalance<double>(nullptr, dt, &area, {sums[0], sums[1], sums[2]}, summed.data(), &cell.bottom, &wetS,
                               &checkS);
  EXPECT_EQ(summed, gathered);
  EXPECT_EQ(wetS, wetG);
  EXPECT_EQ(checkS, checkG);
}

// On a boundary edge the cell is on both sides: its outflow there is scaled by its factor (0.5, to
// 1e-12), an inflow stays bitwise, as it has no upwind cell.
TEST_F(OutflowLimitTest, BoundaryEdgeScalesOutflowAndKeepsInflow) {
  const double lengths[3] = {1.0, 1.0, 1.0};
  const int signs[3] = {1, 1, 1};
  const Flux original[3] = {{2.0, 5.0, 1.0, 0.0, 0.0}, {-1.0, 0.5, 0.5, 0.0, 0.0}, {3.0, 0.0, 7.0, 1.0, -6.0}};
  Flux fluxes[3] = {original[0], original[1], original[2]};
  const bool boundary[3] = {true, true, false};
  const double theta = limit(0.2, 1.0, lengths, signs, Cell<double>{{10.5, 1.0, -0.5}, 10.0}, 1, fluxes, boundary);
  EXPECT_NEAR(theta, 0.5, 1e-12);
  EXPECT_NEAR(fluxes[0][0], 1.0, 1e-12);
  EXPECT_EQ(fluxes[1], original[1]);
  EXPECT_NEAR(fluxes[2][0], 1.5, 1e-12);
}

// A triangle of depth 1 on a flat bed, at rest, facing three dry or shallower neighbours, takes
// the step that its edges give at CFL 0.9 and the flux of each edge; its outflows are limited and
// the update leaves a depth in [0, 1]. Against dry neighbours it ends at 1 - outflow / A, or at
// 0 (to 1e-12) where the unlimited outflow exceeds its water, as it does on the right-angled
// and the equilateral triangle: the step alone does not keep depths non-negative.
TEST_F(OutflowLimitTest, TriangleDrainingThroughAllEdgesEndsNonNegative) {
  using Vec = std::array<double, 2>;
  struct Case { Vec a, b, c; double neighbourDepth; const char* what; };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {10, 5}, 0.0, "right triangle 10 x 5, dry neighbours"},
      {{0, 0}, {10, 0}, {10, 5}, 0.3, "right triangle 10 x 5, shallow neighbours"},
      {{0, 0}, {2, 0}, {1, std::sqrt(3.0)}, 0.0, "equilateral, dry neighbours"},
      {{0, 0}, {20, 0}, {9, 1}, 0.0, "flat obtuse triangle, dry neighbours"},
  };
  const double zb = 0.0;
  int drained = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Cell<double> cell{{zb + 1.0, 0.0, 0.0}, zb};
    const Cell<double> neighbour{{zb + k.neighbourDepth, 0.0, 0.0}, zb};
    const int wet = 1, neighbourWet = k.neighbourDepth > minWaterDepth ? 1 : 0;
    const Vec corners[3] = {k.a, k.b, k.c};
    const double area = 0.5 * ((k.b[0] - k.a[0]) * (k.c[1] - k.a[1]) - (k.c[0] - k.a[0]) * (k.b[1] - k.a[1]));
    const Vec centroid{(k.a[0] + k.b[0] + k.c[0]) / 3.0, (k.a[1] + k.b[1] + k.c[1]) / 3.0};

    // Edge i from corner i to i + 1 (counter-clockwise): the cell is its left cell.
    double lengths[3];
    Flux fluxes[3];
    double gathered = Thresholds<double>::huge;
    for (int i = 0; i < 3; ++i) {
      const Vec p = corners[i], q = corners[(i + 1) % 3];
      lengths[i] = std::hypot(q[0] - p[0], q[1] - p[1]);
      const Vec n{(q[1] - p[1]) / lengths[i], -(q[0] - p[0]) / lengths[i]};
      const double distance = (p[0] - centroid[0]) * n[0] + (p[1] - centroid[1]) * n[1];
      const std::array<double, 2> size{2.0 * distance, 2.0 * distance};
      internalEdgeFlux(n.data(), wet, neighbourWet, cell.state.data(), neighbour.state.data(), cell.bottom,
                       neighbour.bottom, fluxes[i].data(), size.data(), &gathered);
    }
    bool firstStep = false;
    const double dt = lowerHydraulicTimeStep(gathered, firstStep, 0.1, 1e12);
    double unlimited = 0.0;
    for (int i = 0; i < 3; ++i) unlimited += fluxes[i][0] * lengths[i] * dt;

    const int signs[3] = {1, 1, 1};
    limit(dt, area, lengths, signs, cell, wet, fluxes);
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* fluxPtrs[3] = {fluxes[0].data(), fluxes[1].data(), fluxes[2].data()};
    std::array<double, 3> state = cell.state;
    int isWetted = 1, check = 1;
    updateCellHydraulics<double>(nullptr, dt, &area, lengthPtrs, fluxPtrs, signs, state.data(), &cell.bottom,
                                 &isWetted, &check);
    EXPECT_EQ(check, 1) << "depth " << state[0] - zb << " after dt = " << dt;
    EXPECT_GE(state[0] - zb, 0.0);
    EXPECT_LE(state[0] - zb, 1.0);
    if (k.neighbourDepth == 0.0) {
      EXPECT_NEAR(state[0] - zb, std::max(0.0, 1.0 - unlimited / area), 1e-12);
      drained += unlimited > area;
    }
  }
  EXPECT_EQ(drained, 2);
}

}  // namespace
}  // namespace kernels::test
