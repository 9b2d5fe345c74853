// Cell kernels of the hydraulics: wet/dry classification, the depth check of the update,
// velocity limit, flood tracking and flow curvature.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/Curvature.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/FloodTracking.h"
#include "kernels/hydraulics/Initialisation.h"
#include "kernels/hydraulics/LimitVelocity.h"

namespace kernels::test {
namespace {

using model::ParameterID;

class CellKernelTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;
};

TEST_F(CellKernelTest, WetOnlyAboveTheDryThreshold) {
  const double bottom = 1.0;
  struct Case { double depth; int wet; };
  const Case cases[] = {{2 * minWaterDepth, 1}, {minWaterDepth, 0}, {0.0, 0}};
  for (const Case& c : cases) {
    const std::array<double, 3> state{bottom + c.depth, 0.0, 0.0};
    int wet = -1;
    kernel_HYDRAULICS_InitializeCellFeatures(state.data(), &bottom, &wet);
    EXPECT_EQ(wet, c.wet) << c.depth;
  }
}

// After the update: h < -1e-12 fails and keeps everything; -1e-12 <= h <= MinWaterDepth is dry
// with the discharges zeroed and H kept; deeper cells are wet and keep their discharges.
TEST_F(CellKernelTest, UpdatedDepthIsCheckedAndClassified) {
  struct Case { double depth; bool passes; int wet; bool keepsDischarge; };
  const Case cases[] = {
      {-1e-11, false, 7, true},
      {-1e-13, true, 0, false},
      {0.5 * minWaterDepth, true, 0, false},
      {minWaterDepth, true, 0, false},
      {0.3, true, 1, true},
  };
  const double bottom = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    std::array<double, 3> state{bottom + c.depth, 0.4, -0.2};
    int wet = 7;
    EXPECT_EQ(classifyUpdatedCell(bottom, static_cast<const int*>(nullptr), state.data(), &wet), c.passes);
    EXPECT_EQ(wet, c.wet);
    EXPECT_EQ(state[0], bottom + c.depth);
    EXPECT_EQ(state[1], c.keepsDischarge ? 0.4 : 0.0);
  }
}

// The explicit update subtracts dt / A times the net outflow; a negative depth lowers the check.
TEST_F(CellKernelTest, ExplicitUpdateAppliesTheNetOutflow) {
  const double lengths[3] = {1.0, 2.0, 1.0};
  // Edge 0: 0.3 m2/s leaves (cell left); edge 1: 0.1 m2/s enters from its left cell (cell right).
  const double f0[5] = {0.3, 1.0, 0.5, 9.0, 9.0}, f1[5] = {0.1, 9.0, 9.0, -2.0, 1.0}, f2[5] = {};
  const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const double* fluxPtrs[3] = {f0, f1, f2};
  const int edgeSign[3] = {1, -1, 1};
  const double area = 2.0, bottom = 0.0, dt = 0.5;

  std::array<double, 3> state{1.0, 0.0, 0.0};
  int wet = 0, check = 1;
  updateCellHydraulics<double>(nullptr, dt, &area, lengthPtrs, fluxPtrs, edgeSign, state.data(),
                               &bottom, &wet, &check);
  // W = 0.3 - 0.2 = 0.1, Mx = 1 - 4 = -3, My = 0.5 + 2 = 2.5, w = 0.25.
  EXPECT_DOUBLE_EQ(state[0], 1.0 - 0.025);
  EXPECT_DOUBLE_EQ(state[1], 0.75);
  EXPECT_DOUBLE_EQ(state[2], -0.625);
  EXPECT_EQ(wet, 1);
  EXPECT_EQ(check, 1);

  state = {0.01, 0.0, 0.0};
  updateCellHydraulics<double>(nullptr, dt, &area, lengthPtrs, fluxPtrs, edgeSign, state.data(),
                               &bottom, &wet, &check);
  EXPECT_EQ(check, 0);
}

// MaxVelocity = 5: faster cells are cut to exactly 5 m/s in their own direction; a cell at
// exactly 5 m/s and a cell shallower than MinWaterDepth are not touched.
TEST_F(CellKernelTest, VelocityIsCutToTheLimit) {
  struct Case { double depth, qx, qy, expectedQx, expectedQy; };
  const Case cases[] = {
      {2.0, 12.0, -16.0, 6.0, -8.0},
      {2.0, 6.0, -8.0, 6.0, -8.0},
      {0.5 * minWaterDepth, 1.0, 0.0, 1.0, 0.0},
  };
  const double bottom = 0.3;
  for (const Case& c : cases) {
    std::array<double, 3> state{bottom + c.depth, c.qx, c.qy};
    kernel_HYDRAULICS_LimitVelocity(&bottom, state.data());
    EXPECT_DOUBLE_EQ(state[1], c.expectedQx) << c.depth;
    EXPECT_DOUBLE_EQ(state[2], c.expectedQy) << c.depth;
    EXPECT_EQ(state[0], bottom + c.depth);
  }
}

// u = |q| / h, tau = rho u^2 / cf; a dry cell starts with -9999 (9999 for the lowest surface),
// its first wet step sets the arrival time, later steps keep the extremes.
TEST_F(CellKernelTest, FloodRecordStartsAndKeepsExtremes) {
  const double bottom = 1.0, chezy = 100.0;
  const int dry = 0, wet = 1;
  std::array<double, 3> state{1.0, 0.0, 0.0};
  std::array<double, 7> flood{};
  const double start = 0.0;
  kernel_HYDRAULICS_InitializeFloodTracking(&start, state.data(), &bottom, &dry, &chezy, flood.data());
  EXPECT_EQ(flood, (std::array<double, 7>{-9999, -9999, -9999, -9999, -9999, -9999, 9999}));

  state = {3.0, 3.0, 4.0};  // h = 2, |q| = 5, u = 2.5, tau = 1000 * 6.25 / 100
  const double t1 = 30.0;
  kernel_HYDRAULICS_FloodTracking(&t1, state.data(), &bottom, &wet, &chezy, flood.data());
  EXPECT_EQ(flood, (std::array<double, 7>{30.0, 2.0, 2.5, 5.0, 62.5, 3.0, 3.0}));

  state = {2.0, 0.0, 1.0};  // h = 1, |q| = 1, u = 1
  const double t2 = 60.0;
  kernel_HYDRAULICS_FloodTracking(&t2, state.data(), &bottom, &wet, &chezy, flood.data());
  EXPECT_EQ(flood, (std::array<double, 7>{30.0, 2.0, 2.5, 5.0, 62.5, 3.0, 2.0}));

  // Without friction the shear stress is 0 and the Chezy factor is not read.
  parameters.setInt(ParameterID::FrictionOn, 0);
  kernel_HYDRAULICS_InitializeFloodTracking(&t2, state.data(), &bottom, &wet,
                                            static_cast<const double*>(nullptr), flood.data());
  EXPECT_EQ(flood, (std::array<double, 7>{60.0, 1.0, 1.0, 1.0, 0.0, 2.0, 2.0}));
}

// Rigid counter-clockwise rotation v = w (-(y - yc), x - xc) at uniform depth: curvature 1/r
// at distance r from the centre, to 1e-12 relative; zero for a uniform flow.
TEST_F(CellKernelTest, CurvatureOfRigidRotationIsInverseRadius) {
  const double bottom = 0.0, depth = 1.5, omega = 0.2;
  const double xc = 0.0, yc = 0.0;
  const std::array<double, 2> cell{10.0, 0.0};
  const std::array<double, 2> centroid[3] = {{10.5, -0.3}, {10.4, 0.6}, {9.3, 0.1}};
  auto rotating = [&](const std::array<double, 2>& p) {
    return std::array<double, 3>{depth, -omega * (p[1] - yc) * depth, omega * (p[0] - xc) * depth};
  };
  auto curvature = [&](auto field) {
    const std::array<double, 3> own = field(cell);
    std::array<double, 3> neighbour[3];
    const double* coordinates[3];
    const double* neighbourState[3];
    const double* neighbourBottom[3] = {&bottom, &bottom, &bottom};
    const double distance[3] = {1.0, 1.0, 1.0};
    const double unit[3][2] = {{1, 0}, {0, 1}, {-1, 0}};
    const double* distancePtrs[3] = {&distance[0], &distance[1], &distance[2]};
    const double* unitPtrs[3] = {unit[0], unit[1], unit[2]};
    for (int k = 0; k < 3; ++k) {
      neighbour[k] = field(centroid[k]);
      coordinates[k] = centroid[k].data();
      neighbourState[k] = neighbour[k].data();
    }
    const int trueNeighbours = 3;
    double result = -1;
    kernel_HYDRAULICS_CalcCurvature(coordinates, &trueNeighbours, unitPtrs, distancePtrs, own.data(),
                                    &bottom, neighbourState, neighbourBottom, &result);
    return result;
  };
  EXPECT_NEAR(curvature(rotating), 1.0 / 10.0, 1e-12 * 0.1);
  EXPECT_EQ(curvature([&](const std::array<double, 2>&) {
              return std::array<double, 3>{depth, 0.7, -0.4};
            }),
            0.0);
}

}  // namespace
}  // namespace kernels::test
