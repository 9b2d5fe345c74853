// The equilibria of both formulations at one node: their moments (sum S, vertical first
// moment jz, horizontal first moments 0), the standard D3Q15 weights at cs_factor 3, and the
// single-direction values of boundary and initial nodes.
#include "SubsurfaceSupport.h"

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace KORVsub {
namespace {

constexpr double h = 0.25;
constexpr double dt = 2.0;

struct Moments {
  double sum = 0.0, x = 0.0, y = 0.0, z = 0.0;
};

class Equilibria : public ::testing::Test {
protected:
  Lattice3DQ15 lattice{h, 2, 2, 2, dt, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true};
  Array3D theta{3, 3, 3}, jz{3, 3, 3}, pressureHead{3, 3, 3};
  Array4D equilibrium{15, 3, 3, 3};

  // The equilibrium at the one interior node (1, 1, 1) and its moments.
  Moments at(const Equilibrium3DQ15& model, double s, double p, double j) {
    theta(1, 1, 1) = s;
    pressureHead(1, 1, 1) = p;
    jz(1, 1, 1) = j;
    model.computeEquilibrium({&theta, &jz, &pressureHead}, equilibrium);
    Moments m;
    const double c = lattice.getLatticeSpeed();
    for (int d = 0; d < 15; ++d) {
      const double f = equilibrium(d, 1, 1, 1);
      m.sum += f;
      m.x += lattice.getVelocityX(d) * f;
      m.y += lattice.getVelocityY(d) * f;
      m.z += d3q15::unitVector[d][2] * c * f;
    }
    return m;
  }
};

TEST_F(Equilibria, MomentsOfBothFormulations) {
  struct Case {
    bool theta;
    double w, s, p, j;
  };
  const Case cases[] = {{true, 1.0 / 3.0, 0.4, -0.2, -1e-5},
                        {true, 0.01, 1.2, 0.05, -3e-4},
                        {false, 1.0 / 3.0, 0.4, -0.2, -1e-5},
                        {false, 0.2, 1.05, 0.7, -2e-6}};
  for (const Case& c : cases) {
    std::unique_ptr<Equilibrium3DQ15> model;
    if (c.theta)
      model = std::make_unique<EquilibriumRichardsTheta>(lattice, c.w, dt);
    else
      model = std::make_unique<EquilibriumRichardsMixed>(lattice, c.w, dt);
    const Moments m = at(*model, c.s, c.p, c.j);
    EXPECT_NEAR(m.sum, c.s, 1e-15) << c.theta << " " << c.w;
    // The vertical moment cancels terms of the size c w m; rounding is relative to them.
    const double scale = lattice.getLatticeSpeed() * (std::abs(c.s) + std::abs(c.p / h));
    EXPECT_NEAR(m.z, c.j, 1e-15 * scale) << c.theta << " " << c.w;
    EXPECT_EQ(m.x, 0.0);
    EXPECT_EQ(m.y, 0.0);
    // The single-direction values are those of the computed equilibrium without gravity.
    const Moments still = at(*model, c.s, c.p, 0.0);
    for (int d = 0; d < 15; ++d)
      EXPECT_DOUBLE_EQ(model->equilibriumValue(d, c.s, c.p), equilibrium(d, 1, 1, 1)) << d;
    EXPECT_NEAR(still.sum, c.s, 1e-15);
  }
}

TEST_F(Equilibria, CsFactorThreeGivesTheStandardWeights) {
  const double s = 0.6;
  const double p = -0.3;  // 1.2 cell sizes of suction
  const EquilibriumRichardsTheta theta(lattice, 1.0 / 3.0, dt);
  at(theta, s, p, 0.0);
  EXPECT_DOUBLE_EQ(equilibrium(0, 1, 1, 1), 2.0 / 9.0 * s);
  for (int d = 1; d <= 6; ++d) EXPECT_DOUBLE_EQ(equilibrium(d, 1, 1, 1), s / 9.0) << d;
  for (int d = 7; d <= 14; ++d) EXPECT_DOUBLE_EQ(equilibrium(d, 1, 1, 1), s / 72.0) << d;

  const EquilibriumRichardsMixed mixed(lattice, 1.0 / 3.0, dt);
  at(mixed, s, p, 0.0);
  const double m = p / h;
  EXPECT_DOUBLE_EQ(equilibrium(0, 1, 1, 1), s - 7.0 / 9.0 * m);
  for (int d = 1; d <= 6; ++d) EXPECT_DOUBLE_EQ(equilibrium(d, 1, 1, 1), m / 9.0) << d;
  for (int d = 7; d <= 14; ++d) EXPECT_DOUBLE_EQ(equilibrium(d, 1, 1, 1), m / 72.0) << d;
}

TEST_F(Equilibria, ADirectionBeyondTheSetIsAnError) {
  Korvella::getSettings().continueOnError = true;
  const EquilibriumRichardsTheta theta(lattice, 1.0 / 3.0, dt);
  double value = 1.0;
  const Korvella::test::Console console =
      Korvella::test::consoleOf([&] { value = theta.equilibriumValue(15, 0.5, 0.0); });
  Korvella::getSettings().continueOnError = false;
  EXPECT_EQ(value, 0.0);
  EXPECT_NE(console.err.find("unkown direction 15"), std::string::npos) << console.err;
}

}  // namespace
}  // namespace KORVsub
