// The cell kernels before the capacity: critical Shields parameter, Shields parameters of the
// classes, bed gradient and the local-slope correction of the critical value.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/BedGradient.h"
#include "kernels/morphology/ShieldsStress.h"

namespace kernels::test {
namespace {

using model::ParameterID;

class ShieldsTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;

  double criticalShields(const std::array<double, 3>* vegState = nullptr) {
    const double fraction = 1.0;
    double theta = -1;
    kernel_MORPHOLOGY_CalcCritShieldsStress<double>(&fraction, nullptr, nullptr, nullptr,
                                                    vegState ? vegState->data() : nullptr, &theta);
    return theta;
  }
};

TEST_F(ShieldsTest, CriticalValueOfYalinAndDaSilvaOrConstant) {
  parameters.setReal(ParameterID::YalinFactor, 10.0 / 0.001);  // D* = 10 for d = 1 mm
  parameters.setInt(ParameterID::ThetaCriticalType, 1);
  const double expected = 0.13 * std::pow(10.0, -0.392) * std::exp(-1.5) + 0.045 * (1 - std::exp(-0.68));
  EXPECT_NEAR(criticalShields(), expected, 1e-15);
  EXPECT_NEAR(criticalShields(), 0.0340, 1e-4);
  parameters.setInt(ParameterID::ThetaCriticalType, 2);
  EXPECT_EQ(criticalShields(), 0.047);
}

TEST_F(ShieldsTest, RootedVegetationBlendsTowardsItsCriticalValue) {
  parameters.setInt(ParameterID::VegetationOn, 1);
  parameters.setReal(ParameterID::VegThetaCritical, 0.2);
  const std::array<double, 3> unrooted{5.0, 0.7, 0.0}, rooted{5.0, 1.0, 0.3}, half{5.0, 0.5, 0.3};
  EXPECT_EQ(criticalShields(&unrooted), 0.047);
  EXPECT_DOUBLE_EQ(criticalShields(&rooted), 0.2);
  EXPECT_DOUBLE_EQ(criticalShields(&half), 0.047 + 0.5 * (0.2 - 0.047));
}

// θ_i = q^2 / (c^2 h^2 (s - 1) g d_i) on a wet cell, 0 on a cell at the dry threshold or with a
// vanishing friction value; six classes write groups 2 and 4 only.
TEST_F(ShieldsTest, ShieldsParameterOfEveryClass) {
  parameters.setClasses({0.001, 0.002, 0.004, 0.008, 0.016, 0.032});
  const double bottom = 1.0, chezy = 400.0;
  struct Case { double depth, chezy; bool moves; };
  const Case cases[] = {{2.0, chezy, true}, {minWaterDepth, chezy, false}, {2.0, 1e-13, false}};
  for (const Case& c : cases) {
    const std::array<double, 3> state{bottom + c.depth, 1.2, -0.5};
    GroupStorage<double> theta;
    theta.g1[0] = theta.g3[0] = -1;
    kernel_MORPHOLOGY_CalcShieldsStress<double>(state.data(), &bottom, &c.chezy, nullptr, theta.g2.data(), nullptr,
                                                theta.g4.data());
    const double D = (1.2 * 1.2 + 0.5 * 0.5) / (chezy * c.depth * c.depth * relativeDensity * gravity);
    EXPECT_NEAR(theta.g2[0], c.moves ? D / 0.001 : 0.0, 1e-15) << c.depth;
    EXPECT_NEAR(theta.g4[3], c.moves ? D / 0.032 : 0.0, 1e-15) << c.depth;
    EXPECT_EQ(theta.g1[0], -1.0);
    EXPECT_EQ(theta.g3[0], -1.0);
  }
}

// Three neighbours around the origin, on the plane z = 0.02 x - 0.01 y + 3.
struct Neighbourhood {
  std::array<std::array<double, 2>, 3> centroids{{{1.0, 0.2}, {-0.6, 0.9}, {-0.3, -1.1}}};
  std::array<double, 3> z{}, distance{1.0, 1.0, 1.0};
  std::array<std::array<double, 2>, 3> unit{{{1, 0}, {0, 1}, {-1, 0}}};
  std::array<double, 6> weights{0.3, 0.1, -0.2, 0.5, 0.7, -0.4};
  const double* c[3] = {centroids[0].data(), centroids[1].data(), centroids[2].data()};
  const double* zp[3] = {&z[0], &z[1], &z[2]};
  const double* d[3] = {&distance[0], &distance[1], &distance[2]};
  const double* u[3] = {unit[0].data(), unit[1].data(), unit[2].data()};

  Neighbourhood() {
    for (int k = 0; k < 3; ++k) z[k] = 0.02 * centroids[k][0] - 0.01 * centroids[k][1] + 3.0;
  }
};

TEST_F(ShieldsTest, BedGradientOfEitherMethod) {
  Neighbourhood n;
  const double zCell = 3.0;
  double gradient[2] = {9, 9};
  const int inner = 3;
  parameters.setInt(ParameterID::BedGradientType, 1);
  kernel_MORPHOLOGY_CalcBedGradient<double>(n.c, &inner, n.d, n.u, &zCell, n.zp, n.weights.data(), gradient);
  EXPECT_NEAR(gradient[0], 0.02, 1e-14);
  EXPECT_NEAR(gradient[1], -0.01, 1e-14);

  // A cell with one true neighbour: the difference quotients over its edges.
  const int single = 1;
  kernel_MORPHOLOGY_CalcBedGradient<double>(n.c, &single, n.d, n.u, &zCell, n.zp, n.weights.data(), gradient);
  EXPECT_NEAR(gradient[0], (zCell - n.z[0]) - (zCell - n.z[2]), 1e-14);
  EXPECT_NEAR(gradient[1], zCell - n.z[1], 1e-14);

  // Collinear neighbours give no plane.
  n.centroids = {{{0, 0}, {1, 1}, {2, 2}}};
  kernel_MORPHOLOGY_CalcBedGradient<double>(n.c, &inner, n.d, n.u, &zCell, n.zp, n.weights.data(), gradient);
  EXPECT_EQ(gradient[0], 0.0);
  EXPECT_EQ(gradient[1], 0.0);

  // Area weighted: the weighted differences; a level neighbourhood gives exactly zero.
  parameters.setInt(ParameterID::BedGradientType, 2);
  const double z[3] = {3.5, 2.0, 3.0};
  const double* zp[3] = {&z[0], &z[1], &z[2]};
  kernel_MORPHOLOGY_CalcBedGradient<double>(nullptr, nullptr, nullptr, nullptr, &zCell, zp, n.weights.data(), gradient);
  EXPECT_DOUBLE_EQ(gradient[0], 0.5 * 0.3 - 1.0 * -0.2);
  EXPECT_DOUBLE_EQ(gradient[1], 0.5 * 0.1 - 1.0 * 0.5);
  const double* level[3] = {&zCell, &zCell, &zCell};
  kernel_MORPHOLOGY_CalcBedGradient<double>(nullptr, nullptr, nullptr, nullptr, &zCell, level, n.weights.data(),
                                            gradient);
  EXPECT_EQ(gradient[0], 0.0);
  EXPECT_EQ(gradient[1], 0.0);

  // Any other type leaves the gradient as it is.
  parameters.setInt(ParameterID::BedGradientType, 3);
  gradient[0] = 5;
  kernel_MORPHOLOGY_CalcBedGradient<double>(nullptr, nullptr, nullptr, nullptr, &zCell, zp, n.weights.data(), gradient);
  EXPECT_EQ(gradient[0], 5.0);
}

class LocalSlopeTest : public ShieldsTest {
protected:
  LocalSlopeTest() {
    parameters.setReal(ParameterID::ReposeAngle, 30.0 * M_PI / 180.0);
    parameters.setInt(ParameterID::IncipientMotType, 1);
  }

  // θ_cr after the correction of a cell flowing in +x on a bed of gradient (gx, gy), starting
  // from `stored`.
  double corrected(double gx, double gy, double depth = 1.0, double stored = 0.06) {
    const double bottom = 0.0, gradient[2] = {gx, gy};
    const std::array<double, 3> state{bottom + depth, 0.5, 0.0};
    double theta = stored;
    kernel_MORPHOLOGY_LocalBedSlope(state.data(), &bottom, gradient, &theta);
    return theta;
  }
};

TEST_F(LocalSlopeTest, FlatBedAndDryCellKeepTheReferenceValue) {
  EXPECT_DOUBLE_EQ(corrected(0, 0), 0.047);  // the constant approach starts from ThetaCritical
  EXPECT_EQ(corrected(0.1, 0.1, minWaterDepth), 0.047);
  parameters.setInt(ParameterID::IncipientMotType, 2);
  EXPECT_DOUBLE_EQ(corrected(0, 0), 0.047);
  parameters.setInt(ParameterID::ThetaCriticalType, 1);  // the cell's own value
  EXPECT_DOUBLE_EQ(corrected(0, 0), 0.06);
}

TEST_F(LocalSlopeTest, VanRijnFactorOfStreamwiseAndTransverseSlopes) {
  const double phi = 30.0 * M_PI / 180.0, t = std::tan(phi);
  EXPECT_GT(corrected(0.05, 0), 0.047);  // rising in the flow direction
  EXPECT_LT(corrected(-0.05, 0), 0.047);
  const double beta = std::atan(0.05);
  EXPECT_NEAR(corrected(0.05, 0), 0.047 * std::sin(phi + beta) / std::sin(phi), 1e-15);
  // Transverse slope S_n = g_x e_y - g_y e_x = -g_y for flow in +x.
  EXPECT_NEAR(corrected(0, -0.2), 0.047 / std::sqrt(1.04) * std::sqrt(1 - 0.04 / (t * t)), 1e-15);
  EXPECT_LT(corrected(0, -t), 1e-6);  // at tan φ: the grains roll by themselves
  EXPECT_EQ(corrected(0, t + 0.1), 0.0);  // beyond -tan φ: exactly 0
}

TEST_F(LocalSlopeTest, ChenFactor) {
  parameters.setInt(ParameterID::IncipientMotType, 2);
  const double t = std::tan(30.0 * M_PI / 180.0), sS = 0.1, sN = 0.05;
  const double F = std::sin(std::atan(sS));
  const double expected = (std::sqrt((t * t + 1) / (sS * sS + 1 + sN * sN) + F * F - 1) + F) / t;
  EXPECT_NEAR(corrected(sS, -sN), 0.047 * expected, 1e-15);
  // Without a transverse slope it is van Rijn's streamwise factor sin(φ + β) / sin(φ).
  const double phi = std::atan(t), beta = std::atan(sS);
  EXPECT_NEAR(corrected(sS, 0), 0.047 * std::sin(phi + beta) / std::sin(phi), 1e-15);
}

}  // namespace
}  // namespace kernels::test
