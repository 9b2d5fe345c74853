// Bed friction: the roughness closures against hand-computed Chezy factors, the refusal of
// unknown closures, and the semi-implicit friction step of the discharges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "KorvException.h"
#include "kernels/hydraulics/Friction.h"
#include "kernels/hydraulics/Initialisation.h"

namespace kernels::test {
namespace {

using model::ParameterID;

class FrictionTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;
};

// cf(h, k) for g = 9.81, MinWaterDepth = 1e-3, to 1e-12 relative.
TEST_F(FrictionTest, ChezyFactorOfEachClosureMatchesHandValues) {
  struct Case { FrictionType type; double h, k, expected; const char* what; };
  const Case cases[] = {
      {FrictionType::Manning, 1.0, 0.03, 113.26311020500624, "(1/n)^2 h^(1/3) / g"},
      {FrictionType::Manning, 1e-5, 0.03, 11.326311020500624, "depth raised to MinWaterDepth"},
      {FrictionType::Manning, 1.0, 0.0, 0.0, "1/n taken as 0 for n = 0"},
      {FrictionType::Strickler, 8.0, 30.0, 183.4862385321101, "k^2 h^(1/3) / g"},
      {FrictionType::Strickler, -0.5, 30.0, 9.174311926605505, "dry depth raised to MinWaterDepth"},
      {FrictionType::ChezyRoughness, 2.0, 0.05, 237.68811681992395, "(5.75 log10(12 h / ks))^2"},
      {FrictionType::ChezyRoughness, 0.3, 0.5, 38.50565085020365, "h <= ks: (5.75 log10(12))^2"},
      {FrictionType::ChezyRoughness, 1.0, 0.0, 38.50565085020365, "ks = 0: the shallow constant"},
      {FrictionType::Bezzola, 1.0, 0.1, 123.79919035553925, "r > 2: (2.5 sqrt(1 - 1/r) ln(10.9 r))^2"},
      {FrictionType::Bezzola, 0.15, 0.1, 18.299319239745355, "0.5 < r <= 2: (1.25 sqrt(r) ln(10.9 r))^2"},
      {FrictionType::Bezzola, 0.04, 0.1, 2.25, "r < 0.5"},
      {FrictionType::Bezzola, 1.0, 0.0, 2.25, "zR = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parameters.setInt(ParameterID::FrictionType, static_cast<int>(c.type));
    EXPECT_NEAR(frictionChezyFactor(c.h, c.k), c.expected, 1e-12 * c.expected);
  }
}

TEST_F(FrictionTest, UnknownClosureIsRefused) {
  for (int type : {1, 2, 3, 4}) EXPECT_TRUE(isKnownFrictionType(type)) << type;
  for (int type : {-1, 0, 5, 99}) EXPECT_FALSE(isKnownFrictionType(type)) << type;

  parameters.setInt(ParameterID::FrictionType, 5);
  EXPECT_THROW(frictionChezyFactor(1.0, 0.03), KorvException);
}

struct FrictionStep {
  std::array<double, 3> state;
  double chezyCoe = 0, chezySus = 0;
};

FrictionStep runFriction(std::array<double, 3> state, double bottom, double dt, int suspendedSwitch,
                         double friction, double fricSusp) {
  FrictionStep r{state};
  kernel_HYDRAULICS_Friction(&suspendedSwitch, &dt, &bottom, &friction, &fricSusp, &r.chezyCoe,
                             &r.chezySus, r.state.data());
  return r;
}

// dq/dt = -|q| q / (cf h^2) has q(dt) = q0 / (1 + a), a = |q0| dt / (cf h^2); one step with
// a = 0.01 agrees to 3 a^2 relative, keeps the direction and leaves H alone.
TEST_F(FrictionTest, StepFollowsTheExactDecayAndKeepsDirection) {
  const double h = 2.0, bottom = 0.5, n = 0.03;
  const std::array<double, 3> start{bottom + h, 1.2, -1.6};
  const double q0 = 2.0;
  const double cf = frictionChezyFactor(h, n);
  const double a = 0.01;
  const double dt = a * cf * h * h / q0;

  const FrictionStep r = runFriction(start, bottom, dt, 0, n, 0.0);
  const double exact = 1.0 / (1.0 + a);
  EXPECT_NEAR(r.state[1] / start[1], exact, 3 * a * a);
  EXPECT_DOUBLE_EQ(r.state[1] / start[1], r.state[2] / start[2]);
  EXPECT_EQ(r.state[0], start[0]);
  EXPECT_EQ(r.chezyCoe, cf);
  EXPECT_EQ(r.chezySus, cf);

  // Very strong friction slows the flow but never turns it round.
  const FrictionStep stiff = runFriction(start, bottom, 1e6 * dt, 0, n, 0.0);
  EXPECT_GT(stiff.state[1] / start[1], 0.0);
  EXPECT_LT(stiff.state[1] / start[1], 1.0);
}

TEST_F(FrictionTest, CellAtRestStaysAtRestAndSuspendedLoadUsesItsOwnRoughness) {
  const FrictionStep r = runFriction({1.0, 0.0, 0.0}, 0.0, 0.5, 1, 0.03, 0.05);
  EXPECT_EQ(r.state[1], 0.0);
  EXPECT_EQ(r.state[2], 0.0);
  EXPECT_DOUBLE_EQ(r.chezyCoe, frictionChezyFactor(1.0, 0.03));
  EXPECT_DOUBLE_EQ(r.chezySus, frictionChezyFactor(1.0, 0.05));
}

// The initial Chezy factors of a dry cell use MinWaterDepth as its depth.
TEST_F(FrictionTest, InitialChezyFactorsOfDryCellUseTheDryThreshold) {
  const std::array<double, 3> state{0.2, 0.0, 0.0};
  const double bottom = 0.2, friction = 0.03;
  const int off = 0;
  double chezyCoe = 0, chezySus = 0;
  kernel_HYDRAULICS_InitializeFriction(&off, state.data(), &bottom, &friction, &chezyCoe, &chezySus,
                                       static_cast<double*>(nullptr));
  EXPECT_DOUBLE_EQ(chezyCoe, frictionChezyFactor(minWaterDepth, friction));
  EXPECT_EQ(chezySus, chezyCoe);
}

}  // namespace
}  // namespace kernels::test
