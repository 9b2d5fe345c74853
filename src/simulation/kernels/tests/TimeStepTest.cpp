// Time step: dt = CFL x min(DTmax, s CharSize / (|qn| / h + sqrt(g h))) over the sides of all
// edges whose cell is wet, with s = min(1, 0.5 / CFL) keeping the step within the stable Courant
// number 1/2; a boundary flux Y limits like the gentlest flow carrying it; the configured initial
// step on a first step that nothing limited.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/TimeStep.h"
#include "kernels/hydraulics/WallFluxes.h"

namespace kernels::test {
namespace {

using model::ParameterID;

class TimeStepTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;  // CFLnumber 0.9, DTmax 10

  // The limit the internal flux body gathers from one edge.
  static double edgeLimit(const Cell<double>& L, int wetL, const Cell<double>& R, int wetR,
                          std::array<double, 2> n, std::array<double, 2> size) {
    double limit = Thresholds<double>::huge;
    std::array<double, 5> flux;
    internalEdgeFlux(n.data(), wetL, wetR, L.state.data(), R.state.data(), L.bottom, R.bottom, flux.data(),
                     size.data(), &limit);
    return limit;
  }
};

// Uniform state h = 2, (u, v) = (1.5, -0.5), normal (0.6, 0.8): |un| = 0.5, sizes 4 and 3:
// dt = CFL x 3 / (0.5 + sqrt(2 g)) for CFL 0.2 and 0.5, and 0.5 x 3 / (0.5 + sqrt(2 g)) for
// CFL 0.9 and 1.2, to 1e-12 relative. A wall side of size 3 gives the same.
TEST_F(TimeStepTest, UniformStateGivesCflTimesSizeOverWaveSpeedWithinTheStableCourantNumber) {
  const Cell<double> cell{{2.5, 3.0, -1.0}, 0.5};
  const double sizeOverSpeed = 3.0 / (0.5 + std::sqrt(gravity * 2.0));
  for (const double cfl : {0.2, 0.5, 0.9, 1.2}) {
    SCOPED_TRACE(cfl);
    parameters.setReal(ParameterID::CFLnumber, cfl);
    const double expected = std::min(cfl, 0.5) * sizeOverSpeed;
    bool firstStep = false;
    const double dt = lowerHydraulicTimeStep(edgeLimit(cell, 1, cell, 1, {0.6, 0.8}, {4.0, 3.0}), firstStep, 0.1, 1e12);
    EXPECT_NEAR(dt, expected, 1e-12 * expected);

    const std::array<double, 2> n{0.6, 0.8}, size{3.0, 3.0};
    const int wet = 1;
    double wallLimit = Thresholds<double>::huge;
    std::array<double, 5> flux;
    kernel_HYDRAULICS_WallFluxes(cell.state.data(), &cell.bottom, n.data(), flux.data(), size.data(), &wet,
                                 &wallLimit);
    EXPECT_NEAR(lowerHydraulicTimeStep(wallLimit, firstStep, 0.1, 1e12), expected, 1e-12 * expected);
  }
}

// Only a side whose cell is wet limits: a dry neighbour, a film left dry by the update and a wet
// flag on a cell without water limit nothing.
TEST_F(TimeStepTest, OnlyWetSidesLimit) {
  const Cell<double> wet{{2.5, 0.0, 0.0}, 0.5};
  const Cell<double> dry{{0.5, 0.0, 0.0}, 0.5};
  const Cell<double> film{{0.5005, 0.3, -0.2}, 0.5};
  EXPECT_DOUBLE_EQ(edgeLimit(wet, 1, dry, 0, {1.0, 0.0}, {4.0, 0.01}), 4.0 / (std::sqrt(gravity * 2.0) + 1e-12));
  EXPECT_EQ(edgeLimit(dry, 0, film, 0, {1.0, 0.0}, {4.0, 0.4}), Thresholds<double>::huge);
  EXPECT_EQ(edgeLimit(dry, 1, dry, 1, {1.0, 0.0}, {4.0, 4.0}), Thresholds<double>::huge);
}

// The inflow limit size / (1.5 cbrt(2 g |Y|)) is the limit of the slowest flow carrying Y: flows
// of any depth h carrying it allow no longer a step, the one at h = cbrt(4 Y^2 / g) the same (to
// 1e-12).
TEST_F(TimeStepTest, BoundaryFluxLimitsLikeTheGentlestFlowCarryingIt) {
  const double size = 3.0;
  for (const double Y : {-2.0, 0.05, -40.0}) {
    SCOPED_TRACE(Y);
    const double limit = boundaryFluxTimeStepLimit(size, Y);
    for (double h = 1e-3; h < 100.0; h *= 1.1) {
      EXPECT_GE(limit * (1 + 1e-12), size / (std::fabs(Y) / h + std::sqrt(gravity * h))) << h;
    }
    const double gentlest = std::cbrt(4.0 * Y * Y / gravity);
    EXPECT_NEAR(limit, size / (std::fabs(Y) / gentlest + std::sqrt(gravity * gentlest)), 1e-12 * limit);
  }
  EXPECT_EQ(boundaryFluxTimeStepLimit(size, 0.0), Thresholds<double>::huge);
}

// A state or a boundary flux that is no longer a finite number allows no step, wet or dry: the
// time loop then stops the run at the step that broke it.
TEST_F(TimeStepTest, NonFiniteStatesAndFluxesAllowNoStep) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const Cell<double> sound{{2.5, 1.0, 0.0}, 0.5};
  const struct {
    Cell<double> cell;
    int wet;
    const char* what;
  } cases[] = {
      {{{nan, 1.0, 0.0}, 0.5}, 1, "surface nan"},
      {{{-inf, 1.0, 0.0}, 0.5}, 1, "surface -inf"},
      {{{2.5, 1.0, 0.0}, inf}, 0, "bed inf"},
      {{{2.5, inf, 0.0}, 0.5}, 1, "qx inf"},
      {{{0.5, 0.0, nan}, 0.5}, 0, "qy nan in a dry cell"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edgeLimit(sound, 1, c.cell, c.wet, {1.0, 0.0}, {4.0, 4.0}), 0.0) << c.what;
    EXPECT_EQ(edgeLimit(c.cell, c.wet, sound, 1, {1.0, 0.0}, {4.0, 4.0}), 0.0) << c.what;
  }
  EXPECT_EQ(boundaryFluxTimeStepLimit(3.0, inf), 0.0);
  EXPECT_EQ(boundaryFluxTimeStepLimit(3.0, nan), 0.0);
}

TEST_F(TimeStepTest, FirstStepWithoutLimitUsesTheInitialStep) {
  const double none = Thresholds<double>::huge;
  bool firstStep = true;
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(none, firstStep, 0.25, 1e12), 0.25);
  EXPECT_FALSE(firstStep);
  // Later steps: CFL x DTmax (DTmax is not shortened), never above the step the loop allows.
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(none, firstStep, 0.25, 1e12), 9.0);
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(none, firstStep, 0.25, 2.0), 2.0);
  // A first step that an edge limited takes that limit, at the stable Courant number 0.5.
  firstStep = true;
  EXPECT_DOUBLE_EQ(lowerHydraulicTimeStep(1.0, firstStep, 0.25, 1e12), 0.5);
}

}  // namespace
}  // namespace kernels::test
