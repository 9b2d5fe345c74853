// Time step: dt = CFL x min(DTmax, CharSize / (|qn| / h + sqrt(g h))) over the wet sides of
// all edges, with the configured initial step on a first step that no edge limited.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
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
// dt = 0.9 x 3 / (0.5 + sqrt(2 g)) to 1e-12 relative.
TEST_F(TimeStepTest, UniformStateGivesCflTimesSizeOverWaveSpeed) {
  const Cell<double> cell{{2.5, 3.0, -1.0}, 0.5};
  const double limit = edgeLimit(cell, 1, cell, 1, {0.6, 0.8}, {4.0, 3.0});
  bool firstStep = false;
  const double dt = lowerHydraulicTimeStep(limit, firstStep, 0.1, 1e12);
  const double expected = 0.9 * 3.0 / (0.5 + std::sqrt(gravity * 2.0));
  EXPECT_NEAR(dt, expected, 1e-12 * expected);
}

TEST_F(TimeStepTest, DrySidesDoNotLimit) {
  const Cell<double> wet{{2.5, 0.0, 0.0}, 0.5};
  const Cell<double> dry{{0.5, 0.0, 0.0}, 0.5};
  const double wetLimit = 4.0 / (std::sqrt(gravity * 2.0) + 1e-12);
  EXPECT_DOUBLE_EQ(edgeLimit(wet, 1, dry, 0, {1.0, 0.0}, {4.0, 0.01}), wetLimit);
  // A wet flag on a cell without water (left over from a kernel that emptied it) limits nothing.
  EXPECT_EQ(edgeLimit(dry, 1, dry, 1, {1.0, 0.0}, {4.0, 4.0}), 10.0);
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

}  // namespace
}  // namespace kernels::test
