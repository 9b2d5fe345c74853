// The shared scalar scheme: the relaxed-diffusion edge flux against its closed form, the
// dispersion tensor, the internal and wall fluxes of every family, the time step with its
// first-step rule, the update and the initialisation. Exact values to 1e-12 (relative where
// large) unless stated.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "KernelTestSupport.h"
#include "kernels/scalars/Fluxes.h"
#include "kernels/scalars/Initialisation.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "kernels/scalars/TimeStep.h"
#include "kernels/scalars/Update.h"
#include "kernels/TimeStepRule.h"

namespace kernels::test {
namespace {

using model::ParameterID;
using Triple = std::array<double, 3>;

// Unit weights and the isotropic nu on both sides: F[0] loses 1/2 nu n.(PL + PR) +
// 1/2 sqrt(nu / tau) (UR - UL), and the relaxation fluxes carry -n value / tau with the value
// 1/2 (UL + UR) + 1/2 sqrt(nu tau) n.(PR - PL).
TEST(RelaxedDiffusion, IsotropicUnitWeightsGiveTheClosedForm) {
  const double nu = 0.3, tau = 2.0;
  const double n[2] = {0.6, 0.8};
  const Triple SL{1.5, 0.2, -0.4}, SR{0.5, -0.3, 0.1};
  const Triple K{nu, nu, 0.0};
  Triple F{2.0, 7.0, 7.0};  // an advective flux in F[0], stale relaxation fluxes
  computeRelaxedDiffusionFlux(1.0, 1.0, tau, n, SL.data(), SR.data(), K.data(), K.data(), F.data());
  const double nP = n[0] * (SL[1] + SR[1]) + n[1] * (SL[2] + SR[2]);
  const double nDP = n[0] * (SR[1] - SL[1]) + n[1] * (SR[2] - SL[2]);
  const double value = 0.5 * (SL[0] + SR[0]) + 0.5 * std::sqrt(nu * tau) * nDP;
  EXPECT_NEAR(F[0], 2.0 - 0.5 * nu * nP - 0.5 * std::sqrt(nu / tau) * (SR[0] - SL[0]), 1e-14);
  EXPECT_NEAR(F[1], -n[0] * value / tau, 1e-14);
  EXPECT_NEAR(F[2], -n[1] * value / tau, 1e-14);
}

// With depth weights (the temperature), a uniform temperature over different depths passes
// nothing but the temperature to the relaxation fluxes, for any tensors.
TEST(RelaxedDiffusion, DepthWeightsKeepAUniformConcentration) {
  const double n[2] = {0.6, 0.8};
  const double T = 12.0, hL = 0.4, hR = 1.7, tau = 0.5;
  const Triple SL{hL * T, 0.0, 0.0}, SR{hR * T, 0.0, 0.0};
  const Triple KL{0.2, 0.05, 0.03}, KR{0.01, 0.4, -0.02};
  Triple F{0.0, 0.0, 0.0};
  computeRelaxedDiffusionFlux(hL, hR, tau, n, SL.data(), SR.data(), KL.data(), KR.data(), F.data());
  EXPECT_NEAR(F[0], 0.0, 1e-14);
  EXPECT_NEAR(F[1], -n[0] * T / tau, 1e-12);
  EXPECT_NEAR(F[2], -n[1] * T / tau, 1e-12);
}

// A zero tensor on one side, or no relaxation time: nothing crosses by diffusion.
TEST(RelaxedDiffusion, ZeroTensorSideOrZeroRelaxationTimeCarriesNoDiffusion) {
  const double n[2] = {1.0, 0.0};
  const Triple SL{2.0, 0.5, 0.5}, SR{1.0, 0.1, 0.1}, K{0.2, 0.2, 0.0}, zero{0.0, 0.0, 0.0};
  for (const bool leftZero : {true, false}) {
    Triple F{3.0, 9.0, 9.0};
    computeRelaxedDiffusionFlux(1.0, 1.0, 1.0, n, SL.data(), SR.data(), leftZero ? zero.data() : K.data(),
                                leftZero ? K.data() : zero.data(), F.data());
    EXPECT_EQ(F, (Triple{3.0, 0.0, 0.0})) << (leftZero ? "left" : "right");
  }
  Triple F{0.0, 9.0, 9.0};
  computeRelaxedDiffusionFlux(1.0, 1.0, 1e-13, n, SL.data(), SR.data(), K.data(), K.data(), F.data());
  EXPECT_EQ(F[1], 0.0);
  EXPECT_EQ(F[2], 0.0);
}

// Kxx = a cx^2 + b cy^2, Kyy = a cy^2 + b cx^2, Kxy = (a - b) cx cy along the unit flow c.
TEST(RelaxedDiffusion, DispersionTensorRotatesWithTheFlow) {
  struct Case {
    double a, b, qx, qy;
    Triple expected;
    const char* what;
  };
  const Case cases[] = {
      {0.4, 0.1, 0.0, 0.0, {0.25, 0.25, 0.0}, "still water: the mean on the diagonal"},
      {0.4, 0.1, 2.0, 0.0, {0.4, 0.1, 0.0}, "flow along x"},
      {0.4, 0.1, 0.0, -3.0, {0.1, 0.4, 0.0}, "flow along -y"},
      {0.4, 0.1, 1.0, 1.0, {0.25, 0.25, 0.15}, "diagonal flow: (a - b) / 2 off the diagonal"},
      {0.4, 0.1, -1.0, 1.0, {0.25, 0.25, -0.15}, "other diagonal"},
      {0.3, 0.3, 0.7, -1.9, {0.3, 0.3, 0.0}, "a = b: isotropic whatever the flow"},
      {0.4, 0.1, 1e-13, 0.0, {0.25, 0.25, 0.0}, "a discharge below the threshold is still"},
  };
  for (const Case& c : cases) {
    Triple K{};
    computeDispersionTensor(c.a, c.b, c.qx, c.qy, K.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(K[i], c.expected[i], 1e-15) << c.what << ", component " << i;
  }
}

// Upwind advection by the water flux, diffusion only between wet cells whose surfaces reach the
// higher bed; the advective part stays in every case.
TEST(RelaxedDiffusion, EdgeFluxesAdvectUpwindAndDiffuseOnlyBetweenWetCells) {
  const double n[2] = {1.0, 0.0};
  const Triple K{0.1, 0.1, 0.0};
  const std::array<double, 6> SL{2.0, 0.0, 0.0, 1.0, 0.0, 0.0};  // depth 2: concentrations 1, 0.5
  const std::array<double, 6> SR{0.5, 0.0, 0.0, 0.5, 0.0, 0.0};  // depth 1: concentrations 0.5, 0.5
  const std::array<double, 6> K2{0.1, 0.1, 0.0, 0.1, 0.1, 0.0};
  struct Case {
    double v;
    int wetR;
    double HR, zR;
    bool diffusion;
    const char* what;
  };
  const Case cases[] = {
      {0.6, 1, 1.0, 0.0, true, "flow to the right: the left concentration"},
      {-0.6, 1, 1.0, 0.0, true, "flow to the left: the right concentration"},
      {0.0, 1, 1.0, 0.0, true, "no flow: diffusion only"},
      {0.6, 0, 1.0, 0.0, false, "a dry side: advection only"},
      {-0.6, 1, 1.2, 1.05, false, "the left surface below the higher (right) bed"},
  };
  const double hydL[3] = {1.0, 0.0, 0.0}, zL = -1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double hydR[3] = {c.HR, 0.0, 0.0};
    const double zR = c.zR, hR = c.HR - c.zR;
    const double water[5] = {c.v, 0, 0, 0, 0};
    std::array<double, 6> F{};
    F.fill(9.0);
    computeScalarEdgeFluxes(1, 1, 2, 1, c.wetR, 1.0, n, hydL, hydR, zL, zR, water, K2.data(), K2.data(), SL.data(),
                            SR.data(), F.data());
    for (int i = 0; i < 2; ++i) {
      double expected = c.v > 0 ? c.v * SL[3 * i] / 2.0 : c.v < 0 ? c.v * SR[3 * i] / hR : 0.0;
      if (c.diffusion) {
        Triple d{0.0, 0.0, 0.0};
        computeRelaxedDiffusionFlux(1.0, 1.0, 1.0, n, SL.data() + 3 * i, SR.data() + 3 * i, K.data(), K.data(),
                                    d.data());
        expected += d[0];
        EXPECT_EQ(F[3 * i + 1], d[1]);
      } else {
        EXPECT_EQ(F[3 * i + 1], 0.0);
      }
      EXPECT_NEAR(F[3 * i], expected, 1e-15) << "scalar " << i;
    }
  }
}

class ScalarKernelTest : public ::testing::Test {
protected:
  ScalarKernelTest() {
    parameters.setInt(ParameterID::NumTracers, 2);
    parameters.setInt(ParameterID::NumTurbul, 2);
    parameters.setInt(ParameterID::SusloadDiffusion, 1);
    parameters.setInt(ParameterID::TurbulDiffusion, 1);
    parameters.setInt(ParameterID::TracerDiffusion, 1);
    parameters.setReal(ParameterID::SusloadRelaxPar, 0.5);
    parameters.setReal(ParameterID::TurbulRelaxPar, 0.25);
    parameters.setReal(ParameterID::TracerRelaxPar, 2.0);
  }
  HydraulicParameters<double> parameters;
};

// States of the four families in one cell.
struct Families {
  std::array<double, 7> sus{};
  std::array<double, 6> trb{};
  std::array<double, 8> rey{};
  std::array<double, 15> trc{};
};

// A cell of depth 0.5 holding amounts proportional to its depth: its wall edge shows the amount
// U itself to the relaxation fluxes (as an internal edge to an equal cell does with unit
// weights), the discharges for the Reynolds terms, and nothing once the cell is empty.
TEST_F(ScalarKernelTest, WallFluxesShowTheCellsOwnAmounts) {
  const double n[2] = {0.6, -0.8};
  const double bottom = 1.0;
  Families s;
  s.sus[0] = 0.2;
  s.trb = {0.3, 0, 0, 0.4, 0, 0};
  for (int k = 0; k < 5; ++k) s.trc[3 * k] = 0.1 * (k + 1);
  for (const double depth : {0.5, 0.0}) {
    SCOPED_TRACE(depth);
    const double hyd[3] = {bottom + depth, 0.25, -0.05};
    std::array<double, 3> su{};
    std::array<double, 6> tb{}, re{};
    std::array<double, 15> tr{};
    const int on = 1;
    kernel_SCALARS_WallFluxes(&on, &on, &on, &on, n, hyd, &bottom, s.sus.data(), s.trb.data(), s.rey.data(),
                              s.trc.data(), su.data(), tb.data(), re.data(), tr.data());
    const double w = depth > 0 ? 1.0 : 0.0;
    auto expectTriple = [&](const double* F, double value, double tau, const char* what) {
      EXPECT_EQ(F[0], 0.0) << what;
      EXPECT_NEAR(F[1], -n[0] * value * w / tau, 1e-15) << what;
      EXPECT_NEAR(F[2], -n[1] * value * w / tau, 1e-15) << what;
    };
    expectTriple(su.data(), 0.2, 0.5, "suspended");
    expectTriple(tb.data(), 0.3, 0.25, "k");
    expectTriple(tb.data() + 3, 0.4, 0.25, "epsilon");
    expectTriple(re.data(), 0.25, 0.25, "Reynolds, qx");
    expectTriple(re.data() + 3, -0.05, 0.25, "Reynolds, qy");
    for (int k = 0; k < 5; ++k) expectTriple(tr.data() + 3 * k, 0.1 * (k + 1), 2.0, "tracer (every slot)");
  }
}

// A triangle of depth 0.5 with two internal edges to equal cells and one wall, every family
// uniform and diffusing: a step leaves the amounts and the zero gradients as they are (to
// round-off), so a uniform amount does not drift at a wall whatever the depth.
TEST_F(ScalarKernelTest, UniformAmountsBesideAWallStayUniform) {
  // The right triangle (0,0), (1,0), (0,1): edges along y = 0 and x = 0 internal, the
  // hypotenuse a wall.
  const double s2 = std::sqrt(0.5);
  const std::array<std::array<double, 2>, 3> normals{{{0.0, -1.0}, {s2, s2}, {-1.0, 0.0}}};
  const std::array<double, 3> lengths{1.0, std::sqrt(2.0), 1.0};
  const int sign[3] = {1, 1, 1};  // the cell is the left cell of every edge; normals point out
  const double bottom = 0.0, hyd[3] = {0.5, 0.0, 0.0};
  const int wet = 1, on = 1, off = 0;
  Families s;
  s.sus[0] = 0.5 * 0.3;
  s.trb = {0.5 * 0.01, 0, 0, 0.5 * 0.002, 0, 0};
  for (int k = 0; k < 2; ++k) s.trc[3 * k] = 0.5 * (k + 1);
  std::array<double, 3> tensor3{0.2, 0.1, 0.05};
  std::array<double, 6> tensor6{0.2, 0.1, 0.05, 0.2, 0.1, 0.05};
  std::array<double, 15> tensor15{};
  for (int k = 0; k < 5; ++k) std::copy(tensor3.begin(), tensor3.end(), tensor15.begin() + 3 * k);
  std::array<std::array<double, 3>, 3> su{};
  std::array<std::array<double, 6>, 3> tb{}, re{};
  std::array<std::array<double, 15>, 3> tr{};
  const double water[5] = {0, 0, 0, 0, 0};
  for (int e = 0; e < 3; ++e) {
    if (e == 1) {
      kernel_SCALARS_WallFluxes(&on, &off, &on, &on, normals[e].data(), hyd, &bottom, s.sus.data(), s.trb.data(),
                                s.rey.data(), s.trc.data(), su[e].data(), tb[e].data(), re[e].data(), tr[e].data());
    } else {
      kernel_SCALARS_InternalFluxes(&on, &on, &on, normals[e].data(), &wet, &wet, hyd, hyd, &bottom, &bottom, water,
                                    tensor3.data(), tensor3.data(), tensor6.data(), tensor6.data(), tensor15.data(),
                                    tensor15.data(), s.sus.data(), s.sus.data(), s.trb.data(), s.trb.data(),
                                    s.trc.data(), s.trc.data(), su[e].data(), tb[e].data(), tr[e].data());
    }
  }
  const double* L[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const double* fsu[3] = {su[0].data(), su[1].data(), su[2].data()};
  const double* ftb[3] = {tb[0].data(), tb[1].data(), tb[2].data()};
  const double* fre[3] = {re[0].data(), re[1].data(), re[2].data()};
  const double* ftr[3] = {tr[0].data(), tr[1].data(), tr[2].data()};
  const Families before = s;
  const double area = 0.5, dt = 0.01;
  int check = 1;
  kernel_SCALARS_Update(&dt, &on, &off, &on, &on, &area, L, sign, &wet, fsu, ftb, fre, ftr, s.sus.data(),
                        s.trb.data(), s.rey.data(), s.trc.data(), &check);
  EXPECT_EQ(check, 1);
  auto expectUnchanged = [](const double* now, const double* was, int count, const char* what) {
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(now[3 * i], was[3 * i], 1e-15 * std::fabs(was[3 * i])) << what << " " << i;
      EXPECT_NEAR(now[3 * i + 1], 0.0, 1e-15) << what << " " << i;
      EXPECT_NEAR(now[3 * i + 2], 0.0, 1e-15) << what << " " << i;
    }
  };
  expectUnchanged(s.sus.data(), before.sus.data(), 1, "suspended");
  expectUnchanged(s.trb.data(), before.trb.data(), 2, "k-epsilon");
  expectUnchanged(s.trc.data(), before.trc.data(), 2, "tracers");
}

// The step of an edge from its two sides; the candidate starts at DTmax (10).
TEST_F(ScalarKernelTest, TimeStepTakesTheFasterOfGravityAndRelaxationWaves) {
  const double n[2] = {1.0, 0.0};
  const double size[2] = {2.0, 4.0};
  const double zb = 0.0;
  const double hyd[3] = {1.0, 0.5, 0.7};  // h = 1, u_n = 0.5
  const double c = std::sqrt(gravity);
  struct Case {
    ScalarFlags flags;
    double tracerD, tau;
    int wetL, wetR;
    double expected;
    const char* what;
  };
  auto relaxationSpeed = [](double d, double tau, double u) { return 0.5 * (std::sqrt(4 * d / tau + u * u) + u); };
  const Case cases[] = {
      {{0, 0, 0, 1}, 0.01, 2.0, 1, 1, 2.0 / (c + 0.5 + 1e-12), "weak diffusion: gravity waves"},
      {{0, 0, 0, 1}, 500.0, 0.01, 1, 1, 2.0 / relaxationSpeed(500.0, 0.01, 0.5), "strong diffusion: relaxation"},
      {{0, 0, 0, 1}, 500.0, 0.0, 1, 1, 2.0 / (c + 0.5 + 1e-12), "no relaxation time: the NaN speed does not count"},
      {{0, 0, 0, 0}, 500.0, 0.01, 1, 1, 2.0 / (c + 0.5 + 1e-12), "tracers not active"},
      {{0, 0, 0, 1}, 500.0, 0.01, 0, 1, 4.0 / relaxationSpeed(500.0, 0.01, 0.5), "a dry side does not limit"},
      {{0, 0, 0, 1}, 500.0, 0.01, 0, 0, 10.0, "two dry sides: DTmax stays"},
  };
  const double* none = nullptr;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    parameters.setReal(ParameterID::TracerRelaxPar, cs.tau);
    std::array<double, 15> K{};
    K[0] = K[1] = K[3] = K[4] = cs.tracerD;
    double limit = 10.0;
    kernel_SCALARS_TimeStep(&cs.flags.suspended, &cs.flags.turbulence, &cs.flags.kEpsilon, &cs.flags.tracers, n, size,
                            &cs.wetL, &cs.wetR, hyd, hyd, &zb, &zb, none, none, none, none, none, none, K.data(),
                            K.data(), &limit);
    EXPECT_NEAR(limit, cs.expected, 1e-12 * cs.expected);
  }
}

// Every family's tensors take part; the viscosity of the turbulence model counts as a tensor.
TEST_F(ScalarKernelTest, TimeStepCountsEveryActiveFamily) {
  const double n[2] = {0.0, 1.0}, size[2] = {1.0, 1.0}, zb = 0.0, hyd[3] = {1.0, 0.0, 0.0};
  const int wet = 1;
  const std::array<double, 3> weak{1e-6, 1e-6, 0.0}, strong{0.0, 900.0, 0.0};
  const std::array<double, 6> weak6{1e-6, 1e-6, 0.0, 1e-6, 1e-6, 0.0};
  const std::array<double, 6> strong6{1e-6, 1e-6, 0.0, 0.0, 900.0, 0.0};
  const std::array<double, 15> weak15{};
  struct Case {
    ScalarFlags flags;
    const double *su, *tb, *visco;
    double tau;
    const char* what;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, strong.data(), weak6.data(), weak.data(), 0.5, "suspended"},
      {{0, 1, 1, 0}, weak.data(), strong6.data(), weak.data(), 0.25, "epsilon, the second turbulence scalar"},
      {{0, 1, 0, 0}, weak.data(), weak6.data(), strong.data(), 0.25, "the turbulence viscosity"},
  };
  for (const Case& c : cases) {
    double limit = 10.0;
    kernel_SCALARS_TimeStep(&c.flags.suspended, &c.flags.turbulence, &c.flags.kEpsilon, &c.flags.tracers, n, size, &wet,
                            &wet, hyd, hyd, &zb, &zb, c.su, c.su, c.tb, c.tb, c.visco, c.visco, weak15.data(),
                            weak15.data(), &limit);
    const double speed = 0.5 * std::sqrt(4 * 900.0 / c.tau);
    EXPECT_NEAR(limit, 1.0 / speed, 1e-12) << c.what;
  }
}

// The first time-step kernel of a run that no edge limited offers the initial step; a later one
// offers CFLnumber DTmax (CFLnumber 0.9, DTmax 10).
TEST_F(ScalarKernelTest, FirstStepRuleOffersTheInitialStepOnce) {
  struct Case {
    bool first;
    double limit, offered;
    bool firstAfter;
    const char* what;
  };
  const Case cases[] = {
      {true, 10.0, 0.02, false, "first step, nothing limited: the initial step"},
      {true, 4.0, 3.6, false, "first step, limited: CFL times the limit"},
      {false, 10.0, 9.0, false, "later step, nothing limited: CFL DTmax"},
  };
  for (const Case& c : cases) {
    bool first = c.first;
    EXPECT_NEAR(offeredTimeStep(c.limit, first, 0.02), c.offered, 1e-15) << c.what;
    EXPECT_EQ(first, c.firstAfter) << c.what;
  }
}

// Zero fluxes: the gradients decay by tau / (tau + dt), a dry cell loses them, the amounts stay;
// a negative amount is clipped (not for the Reynolds terms, which end as rates); a value that
// is not finite fails the check.
TEST_F(ScalarKernelTest, UpdateRelaxesClipsAndChecks) {
  const double area = 2.0, dt = 0.5;
  const double lengths[3] = {1.0, 2.0, 1.5};
  const double* L[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const int sign[3] = {1, -1, 1};
  const int on = 1, off = 0;
  std::array<double, 15> zero15{}, outflow15{};
  outflow15[0] = 1.0;  // tracer 0 leaves through edge 0: dt/A L F = 0.25
  const double* none[3] = {zero15.data(), zero15.data(), zero15.data()};
  const double* out[3] = {outflow15.data(), zero15.data(), zero15.data()};
  for (const int wet : {1, 0}) {
    SCOPED_TRACE(wet);
    Families s;
    s.trc = {0.1, 0.4, -0.2, 0.3, 1.0, 2.0};
    int check = 1;
    kernel_SCALARS_Update(&dt, &off, &off, &off, &on, &area, L, sign, &wet, none, none, none, out, s.sus.data(),
                          s.trb.data(), s.rey.data(), s.trc.data(), &check);
    const double relax = wet ? 2.0 / 2.5 : 0.0;
    EXPECT_EQ(s.trc[0], 0.0) << "0.1 - 0.25 clipped";
    EXPECT_NEAR(s.trc[1], 0.4 * relax, 1e-15);
    EXPECT_NEAR(s.trc[3], 0.3, 1e-15);
    EXPECT_NEAR(s.trc[5], 2.0 * relax, 1e-15);
    EXPECT_EQ(check, 1);
  }
  // Reynolds terms: components 0 and 3 hold -(1/A) sum s L F, not clipped.
  {
    std::array<double, 6> re{};
    re[0] = 2.0;
    re[3] = -1.0;
    const double* fre[3] = {re.data(), zero15.data(), zero15.data()};
    Families s;
    s.rey = {5.0, 0.0, 0.0, 5.0, 0.0, 0.0, 7.0, 8.0};
    const int wet = 1;
    int check = 1;
    kernel_SCALARS_Update(&dt, &off, &on, &off, &off, &area, L, sign, &wet, none, none, fre, none, s.sus.data(),
                          s.trb.data(), s.rey.data(), s.trc.data(), &check);
    EXPECT_NEAR(s.rey[0], -0.5 * 1.0 * 2.0, 1e-15);
    EXPECT_NEAR(s.rey[3], 0.5, 1e-15);
    EXPECT_EQ(s.rey[6], 7.0) << "the turbulence module's components are left alone";
  }
  Families s;
  s.trc[0] = std::numeric_limits<double>::infinity();
  const int wet = 1;
  int check = 1;
  kernel_SCALARS_Update(&dt, &off, &off, &off, &on, &area, L, sign, &wet, none, none, none, none, s.sus.data(),
                        s.trb.data(), s.rey.data(), s.trc.data(), &check);
  EXPECT_EQ(check, 0);
}

// Dry cells start without amounts, every cell without gradients and tensors; k and epsilon keep
// at least 1e-7; tracer slots beyond NumTracers (2) start empty; SusState [3..6] is kept.
TEST_F(ScalarKernelTest, InitialisationClearsGradientsTensorsAndDryAmounts) {
  for (const int wet : {1, 0}) {
    SCOPED_TRACE(wet);
    Families s;
    s.sus = {0.5, 1, 1, 3, 4, 5, 6};
    s.trb = {0.2, 1, 1, 1e-9, 1, 1};
    s.rey.fill(1.0);
    s.trc.fill(0.7);
    std::array<double, 3> su{1, 1, 1}, visco{1, 1, 1};
    std::array<double, 6> tb{};
    tb.fill(1.0);
    std::array<double, 15> tr{};
    tr.fill(1.0);
    const int on = 1;
    kernel_SCALARS_InitializeCellFeatures(&on, &on, &on, &wet, s.sus.data(), su.data(), s.trb.data(), tb.data(),
                                          s.rey.data(), visco.data(), s.trc.data(), tr.data());
    EXPECT_EQ(s.sus, (std::array<double, 7>{wet ? 0.5 : 0.0, 0, 0, 3, 4, 5, 6}));
    EXPECT_EQ(s.trb, (std::array<double, 6>{wet ? 0.2 : 1e-7, 0, 0, 1e-7, 0, 0}));
    EXPECT_EQ(s.rey, (std::array<double, 8>{}));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.trc[3 * k], wet && k < 2 ? 0.7 : 0.0) << "tracer " << k;
    EXPECT_EQ(su, (std::array<double, 3>{}));
    EXPECT_EQ(visco, (std::array<double, 3>{}));
    EXPECT_EQ(tr, (std::array<double, 15>{}));
  }
}

}  // namespace
}  // namespace kernels::test
