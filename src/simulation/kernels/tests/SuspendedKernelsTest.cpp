// Suspended-load kernels: the settling velocity of each closure across the grain sizes, the four
// entrainment closures above and below the critical Shields parameter, the dispersion tensor,
// the flux of every boundary code, the change of every source code, and the exchange with the
// bed: settling in still water, deposition capped by the suspended volume, erosion stopped at the
// fixed bed, the fixed-bed correction and a drying cell, each conserving S + (1 - p) dz.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "MorphologyTestSupport.h"
#include "kernels/suspended/Boundary.h"
#include "kernels/suspended/DiffusionTensors.h"
#include "kernels/suspended/Exchange.h"
#include "kernels/suspended/Settling.h"
#include "kernels/suspended/Source.h"

namespace kernels::test {
namespace {

using model::ParameterID;
namespace sus = model::transport::suspended;

constexpr double relativeDensity = 1.65, viscosity = 1e-6, porosity = 0.4;

class SuspendedKernelTest : public ::testing::Test {
protected:
  SuspendedKernelTest() {
    parameters.setReal(ParameterID::SedRelDensity, relativeDensity);
    parameters.setReal(ParameterID::FluidViscosity, viscosity);
    parameters.setReal(ParameterID::SedimentDensity, 2650.0);
    parameters.setReal(ParameterID::BedPorosity, porosity);
    parameters.setReal(ParameterID::InvBedPorosity, 1.0 / (1.0 - porosity));
    sediment(sus::sedimentParameter::betaFactor, 1.0);
    sediment(sus::sedimentParameter::diameter, 5e-4);
    slot(ParameterID::SusloadSetVParams, sus::settlingParameter::shapeFactor, 0.7);
  }
  static void slot(ParameterID id, int offset, double value) {
    HydraulicParameters<double>::setReal(static_cast<ParameterID>(static_cast<int>(id) + offset), value);
  }
  static void closure(int slotIndex, int value) {
    HydraulicParameters<double>::setInt(
        static_cast<ParameterID>(static_cast<int>(ParameterID::SusloadClosures) + slotIndex), value);
  }
  static void sediment(int offset, double value) { slot(ParameterID::SusloadSediParams, offset, value); }
  HydraulicParameters<double> parameters;
};

// s' = 1.65, g = 9.81, nu = 1e-6: van Rijn's ranges, and Wu and Wang (shape factor 0.7) and
// Zhang for a 0.5 mm grain.
TEST_F(SuspendedKernelTest, SettlingVelocityOfEveryClosureAndRange) {
  struct Case {
    int closure;
    double diameter, velocity;
    const char* law;
  };
  const Case cases[] = {
      {1, 5e-7, 0.0, "below 1e-6 m: none"},
      {1, 1e-6, 0.0, "exactly 1e-6 m: none"},
      {1, 5e-5, 0.002248125, "Stokes"},
      {1, 5e-4, 0.07215883028771576, "Zanke"},
      {1, 2e-3, 0.19791748280533483, "square-root law"},
      {2, 5e-4, 0.06512676066407556, "Wu and Wang"},
      {3, 5e-4, 0.07007985762390145, "Zhang"},
      {0, 5e-4, 0.0, "no closure"},
      {3, 0.0, 0.0, "no diameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.law);
    closure(sus::closureSlot::settling, c.closure);
    sediment(sus::sedimentParameter::diameter, c.diameter);
    EXPECT_NEAR(computeSettlingVelocity<double>(), c.velocity, 1e-12 * c.velocity + 1e-300);
  }
}

// d = 0.5 mm, ws = 0.05 m/s, theta_c = 0.047 with each closure's default constants; u* gives
// theta = 0.5 (well above critical) or 0.02 (below).
TEST_F(SuspendedKernelTest, EntrainmentClosuresAboveAndBelowTheCriticalShieldsParameter) {
  const double d = 5e-4, ws = 0.05, thetaC = 0.047;
  const double dStar = d * std::cbrt(relativeDensity * gravity / (viscosity * viscosity));
  const auto uStarOf = [&](double theta) { return std::sqrt(theta * relativeDensity * gravity * d); };
  struct Case {
    int closure;
    std::array<double, 4> abcd;
    double theta, rate;
  };
  const double E = 0.5 - thetaC;
  const Case cases[] = {
      {1, {0.015, 0.05, 1.5, 0.3}, 0.5, d / 0.05 * 0.015 * std::pow(E / thetaC, 1.5) / std::pow(dStar, 0.3) * ws},
      {2, {0.331, 0.72, 1.75, 1.75}, 0.5, 0.331 * std::pow(E, 1.75) / (0.72 * std::pow(E, 1.75) + 1.0) * ws},
      {9, {2e-4, 0.0, 1.2, 0.0}, 0.5, 2e-4 * std::pow(E / thetaC, 1.2)},
      {10, {2e-6, 0.1, 0.8, 0.0}, 0.5, 2e-6 * std::exp(std::pow(E / thetaC * 0.1, 0.8))},
      {1, {0.015, 0.05, 1.5, 0.3}, 0.02, 0.0},
      {2, {0.331, 0.72, 1.75, 1.75}, 0.02, 0.0},
      {9, {2e-4, 0.0, 1.2, 0.0}, 0.02, 0.0},
      {10, {2e-6, 0.1, 0.8, 0.0}, 0.02, 2e-6},  // exp(0) = 1
      {3, {0.015, 0.05, 1.5, 0.3}, 0.5, 0.0},
  };
  slot(ParameterID::SusloadSuspParams, sus::entrainmentParameter::criticalShields, thetaC);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.closure) + " at theta " + std::to_string(c.theta));
    closure(sus::closureSlot::entrainment, c.closure);
    for (int k = 0; k < 4; ++k) slot(ParameterID::SusloadSuspParams, sus::entrainmentParameter::a + k, c.abcd[k]);
    EXPECT_NEAR(computeResuspensionRate(1.0, uStarOf(c.theta), ws), c.rate, 1e-12 * c.rate);
  }
}

// Background (0.4 along, 0.1 across), turbulent factors (2, 1) on nu = 0.05.
TEST_F(SuspendedKernelTest, DispersionTensorFollowsTheFlowAndGainsTheEddyViscosity) {
  slot(ParameterID::SusloadBgdDiff, 0, 0.4);
  slot(ParameterID::SusloadBgdDiff, 1, 0.1);
  slot(ParameterID::SusloadTrbDiff, 0, 2.0);
  slot(ParameterID::SusloadTrbDiff, 1, 1.0);
  parameters.setInt(ParameterID::TurbulClosure, 1);
  const double turbulence[6] = {0.05, 0.05, 0.0, 9, 9, 9}, z = 0.0;
  const double still[3] = {1.0, 0.0, 0.0}, alongX[3] = {1.0, 2.0, 0.0};
  std::array<double, 3> K{};
  kernel_SUSPENDED_CalcDiffusionTensors(K.data(), static_cast<const double*>(nullptr), &z, still);
  EXPECT_EQ(K, (std::array<double, 3>{0.25, 0.25, 0.0}));
  kernel_SUSPENDED_CalcDiffusionTensors(K.data(), turbulence, &z, alongX);
  EXPECT_NEAR(K[0], 0.5, 1e-15);
  EXPECT_NEAR(K[1], 0.15, 1e-15);
  EXPECT_EQ(K[2], 0.0);
}

// Left (domain) cell 2 m deep holding S = 0.01, right cell 1 m deep holding 0.03; the record's
// value 0.004 and the factor -1.
TEST_F(SuspendedKernelTest, BoundaryFluxOfEveryCode) {
  double record[17] = {};
  record[sus::boundaryRecord::value] = 0.004;
  const double hydL[3] = {12.0, 0, 0}, hydR[3] = {11.0, 0, 0}, dry[3] = {10.0, 0, 0};
  const double susL[7] = {0.01, 5, 5, 5, 5, 5, 5}, susR[7] = {0.03, 5, 5, 5, 5, 5, 5};
  struct Case {
    int code;
    double v;
    const double* left;
    double flux;
  };
  const Case cases[] = {
      {sus::DischargeIn, 3.0, hydL, -0.004},
      {sus::DischargeInWithArea, 3.0, hydL, -0.008},
      {sus::ConcentrationIn, -3.0, hydL, -0.012},
      {sus::ConcentrationIn, 3.0, hydL, 0.0},
      {sus::ZeroGradientOut, 3.0, hydL, 0.015},
      {sus::ZeroGradientOut, 3.0, dry, 0.0},  // no depth: nothing leaves
      {sus::InternalOn, -3.0, hydL, -0.09},
      {sus::LinkedOn, 3.0, hydL, 0.015},
      {sus::LinkedOff, 3.0, hydL, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " v " + std::to_string(c.v));
    const int type[2] = {c.code, -1};
    std::array<double, 3> flux{9, 9, 9};
    computeSuspendedBoundaryFlux(type, record, c.left, hydR, 10.0, 10.0, c.v, susL, susR, flux.data());
    EXPECT_NEAR(flux[0], c.flux, 1e-15);
    EXPECT_EQ(flux[1], 0.0);
    EXPECT_EQ(flux[2], 0.0);
  }
  const int other[2] = {1604, 1};
  std::array<double, 3> kept{9, 9, 9};
  computeSuspendedBoundaryFlux(other, record, hydL, hydR, 10.0, 10.0, 3.0, susL, susR, kept.data());
  EXPECT_EQ(kept, (std::array<double, 3>{9, 9, 9}));
}

// A cell 2 m deep holding S = 0.01; the record's rate -0.02 m/s over 1 s.
TEST_F(SuspendedKernelTest, SourceChangeOfEveryCode) {
  double record[12] = {};
  record[sus::sourceRecord::value] = -0.02;
  const double hyd[3] = {12.0, 0, 0}, z = 10.0, dt = 1.0;
  struct Case {
    int code, wet;
    double after;
  };
  const Case cases[] = {
      {sus::TotalExact, 1, 0.01},  // the sink exceeds the content: nothing removed
      {sus::TotalAvailable, 1, 0.0},
      {sus::TotalInfinity, 1, 0.0},
      {sus::Concentration, 1, -0.04},  // depth times the value
      {sus::TotalAvailable, 0, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    double state[7] = {0.01, 0, 0, 0, 0, 0, 0};
    kernel_SUSPENDED_Source(state, &c.wet, &z, hyd, &c.code, record, &dt);
    EXPECT_NEAR(state[0], c.after, 1e-17);
  }
}

// The exchange of one cell 2 m deep (bed at 10 m), dt = 1 s, with xu's adaptation (alpha = 1 in
// still water) or lin's: rows of (flow, S, ws, fixed bed) and the deposit X. In every row
// S + (1 - p) dz is what it was.
TEST_F(SuspendedKernelTest, ExchangeDepositsErodesAndKeepsTheVolume) {
  closure(sus::closureSlot::deposition, 3);
  closure(sus::closureSlot::entrainment, 9);
  slot(ParameterID::SusloadSuspParams, sus::entrainmentParameter::criticalShields, 0.047);
  slot(ParameterID::SusloadSuspParams, sus::entrainmentParameter::a, 1e-3);
  slot(ParameterID::SusloadSuspParams, sus::entrainmentParameter::c, 1.0);
  for (int k : {sus::depositionParameter::n, sus::depositionParameter::o, sus::depositionParameter::p})
    slot(ParameterID::SusloadDepoParams, k, 1.0);
  slot(ParameterID::SusloadDepoParams, sus::depositionParameter::criticalShields, 0.047);
  const double ws = 0.01, dt = 1.0;
  struct Case {
    int adaptation;
    double q, S, ws, fixedBed, deposit;
    const char* what;
  };
  const double none = noFixedBed<double>();
  const double uStar = 1.0 / 2.0 / std::sqrt(100.0);  // q = 1, h = 2, ChezySus = 100
  const double erosion = 1e-3 * (uStar * uStar / (relativeDensity * gravity * 5e-4) - 0.047) / 0.047 *
                         (0.325 * std::log(uStar / ws) + 0.25);
  const double xuAlpha = std::max(0.0, 0.047 - uStar * uStar / (relativeDensity * gravity * 5e-4)) / 0.047;
  const Case cases[] = {
      {2, 0.0, 0.01, ws, none, ws * 0.01 / 2.0 * dt, "xu, still water: ws c dt settles"},
      {1, 0.0, 0.01, ws, none, 0.0, "lin, still water: nothing settles"},
      {2, 0.0, 1e-5, 3.0, none, 1e-5, "xu, a fast grain: ws c dt beyond S settles S"},
      {2, 1.0, 0.01, ws, none, (xuAlpha * ws * 0.005 - erosion) * dt, "xu, flow erodes"},
      {2, 1.0, 0.01, ws, 10.0 - 1e-5, -1e-5 * (1.0 - porosity), "erosion stops at the fixed bed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closure(sus::closureSlot::adaptation, c.adaptation);
    double state[7] = {c.S, 0, 0, 0, 0, 0, 0.5}, z = 10.0, hyd[3] = {12.0, c.q, 0.0}, chezy = 100.0;
    int wet = 1;
    exchangeCellWithBed(state, &z, hyd, &wet, &c.fixedBed, &chezy, &c.ws, &dt);
    EXPECT_NEAR(state[0], c.S - c.deposit, 1e-15);
    EXPECT_NEAR(z - 10.0, c.deposit / (1.0 - porosity), 1e-14);
    EXPECT_NEAR(state[6] - 0.5, c.deposit / (1.0 - porosity), 1e-14);
    EXPECT_NEAR(state[0] + (1.0 - porosity) * (z - 10.0), c.S, 1e-15);
    EXPECT_EQ(hyd[0], 12.0);
  }
}

// A wet cell shallower than MinWaterDepth ends dry and at rest on its new bed; a dry cell is
// skipped; the fixed-bed correction lifts a bed below its fixed bed out of the water column.
TEST_F(SuspendedKernelTest, ShallowCellsDryAndTheFixedBedCorrectionLiftsTheBed) {
  closure(sus::closureSlot::deposition, 3);
  closure(sus::closureSlot::adaptation, 2);
  slot(ParameterID::SusloadDepoParams, sus::depositionParameter::criticalShields, 0.047);
  slot(ParameterID::SusloadDepoParams, sus::depositionParameter::n, 1.0);
  const double ws = 0.01, dt = 1.0, chezy = 100.0;
  double state[7] = {1e-6, 0, 0, 0, 0, 0, 0}, z = 10.0, hyd[3] = {10.0005, 0.001, 0.0};
  int wet = 1;
  exchangeCellWithBed(state, &z, hyd, &wet, static_cast<const double*>(nullptr), &chezy, &ws, &dt);
  EXPECT_EQ(wet, 0);
  EXPECT_DOUBLE_EQ(hyd[0], z + 0.0005);
  EXPECT_EQ(hyd[1], 0.0);
  double untouched[7] = {0.2, 0, 0, 0, 0, 0, 0};
  exchangeCellWithBed(untouched, &z, hyd, &wet, static_cast<const double*>(nullptr), &chezy, &ws, &dt);
  EXPECT_EQ(untouched[0], 0.2);

  double bed = 9.99, sus[7] = {0.05, 0, 0, 0, 0, 0, -0.01};
  const double fixedBed = 10.0;
  kernel_SUSPENDED_FixedBedCorrection(&bed, sus, &fixedBed);
  EXPECT_EQ(bed, 10.0);
  EXPECT_NEAR(sus[0], 0.05 - 0.6 * 0.01, 1e-15);
  EXPECT_NEAR(sus[6], 0.0, 1e-15);
  kernel_SUSPENDED_FixedBedCorrection(&bed, sus, &fixedBed);
  EXPECT_NEAR(sus[0], 0.05 - 0.6 * 0.01, 1e-15) << "a bed on its fixed bed stays";
}

// Two classes (0.1 and 1 mm) in every layer half and half: an active layer of 0.1 m on sublayer 0
// down to 9.5 m and sublayer 1 down to the floor at 8 m. 0.06 m of the first class settles from a
// cell 2 m deep: the bed rises by 0.1 m, the first class gains 0.1 m of bed over the stack, the
// second keeps its 1 m, and the active layer keeps its thickness.
TEST(SuspendedExchangeLayers, TheSettledGrainsJoinTheFirstClassOfTheBedLayers) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({1e-4, 1e-3});
  const auto closure = [](int slot, int value) {
    G_INT[static_cast<int>(ParameterID::SusloadClosures) + slot] = value;
  };
  closure(sus::closureSlot::deposition, 3);
  closure(sus::closureSlot::adaptation, 2);
  parameters.setSlot(ParameterID::SusloadDepoParams, sus::depositionParameter::criticalShields, 0.047);
  parameters.setSlot(ParameterID::SusloadDepoParams, sus::depositionParameter::n, 1.0);
  parameters.setSlot(ParameterID::SusloadDepoParams, sus::depositionParameter::o, 1.0);
  GroupStorage<double> active, sublayer0, sublayer1;
  const int n = 2;
  for (GroupStorage<double>* layer : {&active, &sublayer0, &sublayer1}) {
    layer->group(n, 2)[0] = layer->group(n, 2)[1] = 0.5;
  }
  double z = 10.0, acLThick = 0.1, subLayEl[2] = {9.5, 8.0}, hyd[3] = {12.0, 0.0, 0.0};
  double state[7] = {0.06, 0, 0, 0, 0, 0, 0};
  int subLayId = 0, wet = 1;
  const double chezy = 100.0, ws = 10.0, dt = 1.0;
  const auto classes = [&](int k) {  // the class's bed thickness over the stack
    return acLThick * active.group(n, 2)[k] + (z - acLThick - subLayEl[0]) * sublayer0.group(n, 2)[k] +
           (subLayEl[0] - subLayEl[1]) * sublayer1.group(n, 2)[k];
  };
  const double before[2] = {classes(0), classes(1)};
  kernel_SUSPENDED_DepositionSuspension(state, &z, hyd, &wet, static_cast<const double*>(nullptr), &chezy, &ws, &dt,
                                        &acLThick, subLayEl, &subLayId, active.group(n, 1), active.group(n, 2),
                                        active.group(n, 3), active.group(n, 4), sublayer0.group(n, 1),
                                        sublayer0.group(n, 2), sublayer0.group(n, 3), sublayer0.group(n, 4),
                                        sublayer1.group(n, 1), sublayer1.group(n, 2), sublayer1.group(n, 3),
                                        sublayer1.group(n, 4));
  EXPECT_NEAR(z, 10.1, 1e-14);
  EXPECT_NEAR(state[0], 0.0, 1e-15);
  EXPECT_NEAR(acLThick, 0.1, 1e-15);
  EXPECT_NEAR(classes(0), before[0] + 0.1, 1e-13);
  EXPECT_NEAR(classes(1), before[1], 1e-13);
}

}  // namespace
}  // namespace kernels::test
