// Turbulence kernels: the eddy viscosity of every closure with its bounds, one explicit k-epsilon
// step with and without the production limit, the Reynolds terms of wet, dry and boundary cells,
// the Reynolds fluxes, and the flux of every boundary code and the change of every source code,
// as tables of cases. Exact values to 1e-15 relative unless stated.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/turbulence/Boundary.h"
#include "kernels/turbulence/Closures.h"
#include "kernels/turbulence/ReynoldsFluxes.h"
#include "kernels/turbulence/Source.h"

namespace kernels::test {
namespace {

using model::ParameterID;
namespace trb = model::transport::turbulence;
namespace tp = model::transport::turbulence::parameter;

class TurbulenceKernelTest : public ::testing::Test {
protected:
  TurbulenceKernelTest() {
    parameters.setInt(ParameterID::NumTurbul, 2);
    closure(trb::Closure::KEpsilon);
    const double kEpsilon[] = {0.09, 1.44, 1.92, 3.6, 1.0, 1.0, 1.31, 10.0, 0.0, 0.05};
    for (int slot = 0; slot < tp::size; ++slot) slotValue(slot, kEpsilon[slot]);
    parameters.setReal(ParameterID::TurbulRelaxPar, 0.5);
  }
  void closure(trb::Closure c) { parameters.setInt(ParameterID::TurbulClosure, static_cast<int>(c)); }
  void slotValue(int slot, double value) {
    parameters.setReal(static_cast<ParameterID>(static_cast<int>(ParameterID::TurbulParameters) + slot), value);
  }
  HydraulicParameters<double> parameters;
};

// Depth 2 m, k = 0.01, eps = 1e-4 (h k, h eps stored).
TEST_F(TurbulenceKernelTest, EddyViscosityOfEveryClosureWithItsBounds) {
  const double trb[6] = {0.02, 0, 0, 2e-4, 0, 0};
  const double still[8] = {};
  const double strained[8] = {0, 0.3, 0, 0, 0, 0, 0, 0};  // S^2 = 0.09
  slotValue(tp::maxViscosity, 1.0);
  EXPECT_NEAR(computeEddyViscosityKEpsilon(2.0, trb, still), 0.09 * 1e-4 / 1e-4, 1e-17);
  EXPECT_NEAR(computeEddyViscosityKEpsilon(2.0, trb, strained), std::sqrt(2.0 / 0.09) * 0.01 / 3.0, 1e-17);
  slotValue(tp::maxViscosity, 0.005);
  EXPECT_EQ(computeEddyViscosityKEpsilon(2.0, trb, still), 0.005);
  // Below MinWaterDepth, or without k and eps: both 1e-7, c_mu k^2 / eps 9e-9, at least 1e-6.
  EXPECT_EQ(computeEddyViscosityKEpsilon(1e-4, trb, still), 1e-6);
  const double empty[6] = {};
  EXPECT_EQ(computeEddyViscosityKEpsilon(2.0, empty, still), 1e-6);

  // Mixing length, kappa 0.41, automatic length: 0.167 kappa u* h with u* = |q| / h sqrt(beta).
  slotValue(tp::karman, 0.41);
  slotValue(tp::lengthScale, -1.0);
  slotValue(tp::maxViscosity, 0.05);
  const double hyd[3] = {2.0, 1.2, 1.6}, beta = 0.0025;  // |q| = 2, u* = 0.05
  EXPECT_NEAR(computeEddyViscosityAlgebraic(beta, 2.0, hyd, still), 0.167 * 0.41 * 0.05 * 2.0, 1e-17);
  slotValue(tp::lengthScale, 0.5);  // lm^2 sqrt(b^2 + 2 S^2)
  const double b = 0.05 * 0.41 * 0.167 * 2.0 / 0.25;
  const double weak[8] = {0, 0.03, 0, 0, 0, 0, 0, 0};  // S^2 = 9e-4
  EXPECT_NEAR(computeEddyViscosityAlgebraic(beta, 2.0, hyd, weak), 0.25 * std::sqrt(b * b + 0.0018), 1e-17);
  slotValue(tp::maxViscosity, 0.5);
  EXPECT_EQ(computeEddyViscosityAlgebraic(beta, 2.0, hyd, strained), 0.1) << "never above 0.1";
}

// The tensors of each closure on a cell with flow along x; closure 2 leaves TbTensor alone.
TEST_F(TurbulenceKernelTest, DiffusionTensorsFollowTheClosure) {
  const double trb[6] = {0.02, 0, 0, 2e-4, 0, 0}, rey[8] = {}, hyd[3] = {12.0, 3.0, 0.0}, z = 10.0;
  struct Case {
    trb::Closure closure;
    double nu;
    std::array<double, 6> tensor;
  };
  const double nuKe = 0.05;  // 0.09 k^2 / eps = 0.09, capped at 0.05
  const Case cases[] = {
      {trb::Closure::KEpsilon, nuKe, {nuKe, nuKe, 0, nuKe / 1.31, nuKe / 1.31, 0}},
      {trb::Closure::Constant, 0.001, {0.001, 0.001, 0, -1, -1, -1}},
      {trb::Closure::AlgebraicStress, 0.0, {-1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.closure));
    closure(c.closure);
    if (c.closure == trb::Closure::Constant) slotValue(tp::viscosity, 0.001);
    std::array<double, 3> visco{-1, -1, -1};
    std::array<double, 6> tensor{-1, -1, -1, -1, -1, -1};
    kernel_TURBULENCE_CalcDiffusionTensors(visco.data(), tensor.data(), rey, trb, static_cast<const double*>(nullptr), &z, hyd);
    EXPECT_EQ(visco, (std::array<double, 3>{c.nu, c.nu, 0.0}));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(tensor[i], c.tensor[i], 1e-17) << i;
  }
}

// One step of 0.5 s on a cell 2 m deep with k = 0.01, eps = 1e-4: without strain and bed the
// decay h k -= dt h eps, h eps -= dt h c2 eps^2 / k; with strain S^2 = 0.09 the shear production
// 2 nu S^2 is capped at 10 eps.
TEST_F(TurbulenceKernelTest, KEpsilonStepDecaysAndCapsTheProduction) {
  const double dt = 0.5, nu = 0.05, hyd[3] = {12.0, 0.0, 0.0}, z = 10.0;
  double trb[6] = {0.02, 0, 0, 2e-4, 0, 0}, rey[8] = {};
  integrateKEpsilonSources(dt, nu, 0.0, hyd, z, trb, rey);
  EXPECT_NEAR(trb[0], 0.02 - dt * 2.0 * 1e-4, 1e-17);
  EXPECT_NEAR(trb[3], 2e-4 - dt * 2.0 * 1.92 * 1e-8 / 0.01, 1e-19);
  EXPECT_NEAR(rey[7], -2e-4, 1e-19);

  double strainedTrb[6] = {0.02, 0, 0, 2e-4, 0, 0}, strained[8] = {0, 0.3, 0, 0, 0, 0, 0, 0};
  integrateKEpsilonSources(dt, nu, 0.0, hyd, z, strainedTrb, strained);
  const double P = 10.0 * 1e-4;  // min(2 nu S^2 = 0.009, 10 eps)
  EXPECT_NEAR(strainedTrb[0], 0.02 + dt * 2.0 * (P - 1e-4), 1e-17);
  EXPECT_NEAR(strainedTrb[3], 2e-4 + dt * 2.0 * (1.44 * 1e-4 * P / 0.01 - 1.92 * 1e-8 / 0.01), 1e-19);
  EXPECT_NEAR(strained[7], 2.0 * (P - 1e-4), 1e-17);

  double emptied[6] = {0.02, 0, 0, 2e-4, 0, 0}, none[8] = {};
  integrateKEpsilonSources(1e6, nu, 0.0, hyd, z, emptied, none);
  EXPECT_EQ(emptied[0], 1e-7 * 2.0) << "never below 1e-7 h";
  EXPECT_EQ(emptied[3], 1e-7 * 2.0);
}

// The Reynolds terms act on the discharges of wet cells and end every step at 0 in dry and
// boundary cells, where k and eps are floored.
TEST_F(TurbulenceKernelTest, ReynoldsTermsActOnWetInnerCellsOnly) {
  closure(trb::Closure::Constant);
  const double visco[3] = {0.02, 0.04, 0.0}, z = 10.0, dt = 0.5;
  struct Case {
    int wet, neighbours;
    std::array<double, 2> discharge;
    double viscosity;
    const char* what;
  };
  const Case cases[] = {
      {1, 3, {1.0 + 0.2 * dt, -0.4 * dt}, 0.03, "wet inner cell"},
      {0, 3, {1.0, 0.0}, 0.0, "dry cell"},
      {1, 2, {1.0 + 0.2 * dt, -0.4 * dt}, 0.0, "wet boundary cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double hyd[3] = {12.0, 1.0, 0.0}, trb[6] = {0, 0, 0, 0, 0, 0};
    double rey[8] = {0.2, 0.1, 0.1, -0.4, 0.1, 0.1, 0.0, 0.3};
    kernel_TURBULENCE_ProductionDissipation(&c.neighbours, rey, trb, hyd, visco, static_cast<const double*>(nullptr), &z,
                                            &c.wet, &dt);
    EXPECT_DOUBLE_EQ(hyd[1], c.discharge[0]);
    EXPECT_DOUBLE_EQ(hyd[2], c.discharge[1]);
    EXPECT_DOUBLE_EQ(rey[6], c.viscosity);
    if (c.wet == 0 || c.neighbours != 3) {
      for (const double r : rey) EXPECT_EQ(r, 0.0);
    }
    EXPECT_EQ(trb[0], c.neighbours != 3 ? 2e-7 : 0.0);
  }
}

// Uniform discharges carry no momentum flux; a dry cell or a surface below the higher bed stops
// all six; the relaxation fluxes use nu_max on both sides.
TEST_F(TurbulenceKernelTest, ReynoldsFluxesVanishWhereNothingDiffuses) {
  const double n[2] = {1.0, 0.0}, visco[3] = {0.01, 0.01, 0.0}, rey[8] = {};
  const double hydL[3] = {11.0, 1.0, 0.5}, hydR[3] = {11.0, 2.0, 0.5};
  std::array<double, 6> F{};
  computeReynoldsFluxes(0.5, n, 1, 1, hydL, hydL, 10.0, 10.0, rey, rey, visco, visco, F.data());
  EXPECT_NEAR(F[0], 0.0, 1e-17);
  EXPECT_NEAR(F[3], 0.0, 1e-17);
  computeReynoldsFluxes(0.5, n, 1, 1, hydL, hydR, 10.0, 10.0, rey, rey, visco, visco, F.data());
  const double edgeValue = 1.5;  // the mean of qx: the relaxation variables vanish
  EXPECT_NEAR(F[0], -0.5 * std::sqrt(0.01 / 0.5) * 1.0, 1e-15);
  EXPECT_NEAR(F[1], -edgeValue / 0.5, 1e-15);
  EXPECT_EQ(F[2], 0.0);
  for (const auto& [wetR, zR] : {std::pair{0, 10.0}, std::pair{1, 11.5}}) {
    computeReynoldsFluxes(0.5, n, 1, wetR, hydL, hydR, 10.0, zR, rey, rey, visco, visco, F.data());
    EXPECT_EQ(F, (std::array<double, 6>{})) << wetR << " " << zR;
  }
}

// Left cell 2 m deep with h k = 0.02, h eps = 0.004; right cell 1 m deep with 0.03, 0.005; the
// inflow record k = 0.7, eps = 0.9.
TEST_F(TurbulenceKernelTest, BoundaryFluxOfEveryCode) {
  double record[17] = {};
  record[trb::boundaryRecord::value] = 0.7;
  record[trb::boundaryRecord::value + 1] = 0.9;
  const double hydL[3] = {12.0, 0, 0}, hydR[3] = {11.0, 0, 0}, dry[3] = {10.0, 0, 0};
  const double trbL[6] = {0.02, 1, 1, 0.004, 1, 1}, trbR[6] = {0.03, 1, 1, 0.005, 1, 1};
  struct Case {
    int code;
    double v;
    const double* right;
    std::array<double, 6> flux;
  };
  const Case cases[] = {
      {trb::KEpsIn, -2.0, hydR, {-1.4, 0, 0, -1.8, 0, 0}},
      {trb::KEpsIn, 2.0, hydR, {}},
      {trb::ZeroGradientOut, 2.0, hydR, {0.02, 0, 0, 0.004, 0, 0}},
      {trb::ZeroGradientOut, -2.0, hydR, {}},
      {trb::InternalOn, -2.0, hydR, {-0.06, 0, 0, -0.01, 0, 0}},
      {trb::LinkedOn, 2.0, hydR, {0.02, 0, 0, 0.004, 0, 0}},
      {trb::LinkedOn, -2.0, dry, {}},  // a right cell without depth carries nothing
      {trb::InternalOff, 2.0, hydR, {}},
      {1600, 2.0, hydR, {9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " v " + std::to_string(c.v));
    std::array<double, 6> flux{9, 9, 9, 9, 9, 9};
    computeTurbulenceBoundaryFlux(c.code, record, hydL, c.right, 10.0, 10.0, c.v, trbL, trbR, flux.data());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(flux[i], c.flux[i], 1e-15) << i;
  }
  parameters.setInt(ParameterID::NumTurbul, 1);
  std::array<double, 6> flux{};
  computeTurbulenceBoundaryFlux(trb::KEpsIn, record, hydL, hydR, 10.0, 10.0, -2.0, trbL, trbR, flux.data());
  EXPECT_EQ(flux, (std::array<double, 6>{-1.4, 0, 0, 0, 0, 0}));
}

// A cell 2 m deep holding h k = 0.1, h eps = 0.2; rates (-0.5, 0.1) per second over 1 s.
TEST_F(TurbulenceKernelTest, SourceChangeOfEveryCode) {
  double record[12] = {};
  record[trb::sourceRecord::value] = -0.5;
  record[trb::sourceRecord::value + 1] = 0.1;
  const double hyd[3] = {12.0, 0, 0}, z = 10.0, dt = 1.0;
  struct Case {
    int code, wet;
    std::array<double, 2> after;
  };
  const Case cases[] = {
      {trb::Exact, 1, {0.1, 0.3}},      // the sink exceeds the content: nothing removed
      {trb::Available, 1, {0.0, 0.3}},  // at most the content
      {trb::Infinity, 1, {0.0, 0.3}},
      {trb::FixedValue, 1, {-1.0, 0.2}},  // depth times the value
      {trb::Available, 0, {0.1, 0.2}},    // dry
      {140, 1, {0.1, 0.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.wet ? " wet" : " dry"));
    double state[6] = {0.1, 7, 7, 0.2, 7, 7};
    kernel_TURBULENCE_Source(state, &c.wet, &z, hyd, &c.code, record, &dt);
    EXPECT_NEAR(state[0], c.after[0], 1e-15);
    EXPECT_NEAR(state[3], c.after[1], 1e-15);
    EXPECT_EQ(state[1], 7.0);
  }
}

}  // namespace
}  // namespace kernels::test
