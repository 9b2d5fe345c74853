// Water temperature kernels: the diffusion tensors of the three types, the time step, the
// boundary, wall and internal fluxes, the update with its positivity check, and the heat
// exchange of a "meteo" cell against its closed form. Exact values to 1e-12 unless stated.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/temperature/Diffusion.h"
#include "kernels/temperature/Fluxes.h"
#include "kernels/temperature/HeatExchange.h"
#include "kernels/temperature/TimeStep.h"
#include "kernels/temperature/Update.h"

namespace kernels::test {
namespace {

using model::ParameterID;
using Triple = std::array<double, 3>;

class TemperatureKernelTest : public ::testing::Test {
protected:
  TemperatureKernelTest() {
    parameters.setReal(ParameterID::Epsilon, 0.5);
    parameters.setReal(ParameterID::MolecularDiffu, 1e-9);
    parameters.setReal(ParameterID::LongDiffCoeff, 0.6);
    parameters.setReal(ParameterID::TransDiffCoeff, 0.2);
    parameters.setReal(ParameterID::FluidSpecHeat, 4186.0);
    parameters.setReal(ParameterID::BedThermalCoeff, 1.5);
    parameters.setReal(ParameterID::InvBedThermalL, 0.5);
  }
  HydraulicParameters<double> parameters;
};

// Along x with |q| = 2 and ChezyCoe 400 the dynamic coefficients are scaled by 2 / 20.
TEST_F(TemperatureKernelTest, DiffusionTensorByType) {
  struct Case {
    int type;
    double qx, qy, chezy;
    Triple expected;
    const char* what;
  };
  const Case cases[] = {
      {0, 2.0, 0.0, 400.0, {0, 0, 0}, "none"},
      {1, 0.0, 0.0, 400.0, {1e-9, 1e-9, 0}, "constant at rest: molecular"},
      {1, 2.0, 0.0, 400.0, {0.6, 0.2, 0}, "constant along x"},
      {1, 0.0, 2.0, 400.0, {0.2, 0.6, 0}, "constant along y"},
      {2, 2.0, 0.0, 400.0, {0.06, 0.02, 0}, "dynamic: times |q| / sqrt(ChezyCoe)"},
      {2, 0.0, 0.0, 400.0, {1e-9, 1e-9, 0}, "dynamic at rest: molecular"},
      {2, 2.0, 0.0, 0.0, {0, 0, 0}, "dynamic without friction value: no diffusion"},
  };
  for (const Case& c : cases) {
    const double hyd[3] = {1.0, c.qx, c.qy};
    Triple K{9, 9, 9};
    kernel_TEMPERATURE_DiffusionCoeff(&c.type, &c.chezy, hyd, K.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(K[i], c.expected[i], 1e-15) << c.what << ", component " << i;
  }
}

// Left side depth 1, un 0.5; CharSize 2 and 4; the minimum starts at DTmax (10).
TEST_F(TemperatureKernelTest, TimeStepOfTheWetSides) {
  const double n[2] = {1.0, 0.0}, size[2] = {2.0, 4.0}, zb = 0.0;
  const double c = std::sqrt(gravity);
  const double hyd[3] = {1.0, 0.5, 0.0};
  const Triple weak{0.01, 0.01, 0.0}, strong{50.0, 1.0, 0.0};
  auto diffusive = [](double s, double eps, double un) { return 0.5 * (std::sqrt(4 * s / eps + un * un) + un); };
  struct Case {
    int wetL, wetR;
    const double* K;
    double eps, expected;
    const char* what;
  };
  const Case cases[] = {
      {1, 1, nullptr, 0.5, 2.0 / (c + 0.5 + 1e-12), "no diffusion: gravity waves"},
      {1, 1, weak.data(), 0.5, 2.0 / (c + 0.5 + 1e-12), "weak diffusion"},
      {1, 1, strong.data(), 0.5, 2.0 / diffusive(50.0, 0.5, 0.5), "strong diffusion"},
      {1, 1, strong.data(), 0.0, 2.0 / (c + 0.5 + 1e-12), "no relaxation time: not counted"},
      {0, 1, nullptr, 0.5, 4.0 / (c + 0.5 + 1e-12), "a dry side does not limit"},
      {0, 0, nullptr, 0.5, 10.0, "dry edge"},
  };
  for (const Case& cs : cases) {
    parameters.setReal(ParameterID::Epsilon, cs.eps);
    double limit = 10.0;
    kernel_TEMPERATURE_TimeStep(n, size, &cs.wetL, &cs.wetR, hyd, hyd, &zb, &zb, cs.K, cs.K, &limit);
    EXPECT_NEAR(limit, cs.expected, 1e-12 * cs.expected) << cs.what;
  }
  // A cell marked wet without water moves its discharge at no speed (no division by zero).
  const double empty[3] = {0.0, 0.5, 0.0};
  const int wet = 1;
  double limit = 10.0;
  kernel_TEMPERATURE_TimeStep(n, size, &wet, &wet, empty, empty, &zb, &zb, strong.data(), strong.data(), &limit);
  EXPECT_NEAR(limit, 2.0 / diffusive(50.0, 0.5, 0.0), 1e-12);
}

// Inner cell at depth 2 and 12 degrees (h T = 24); boundary value 15 with factor 0.5.
TEST_F(TemperatureKernelTest, BoundaryAndWallFluxes) {
  namespace transport = model::transport;
  const double n[2] = {0.0, -1.0}, hyd[3] = {3.0, 0.0, 0.0}, bottom = 1.0, hT = 24.0;
  std::array<double, model::BoundaryRecordSize> record{};
  record[transport::temperatureBoundaryRecord::temperature] = 15.0;
  record[transport::temperatureBoundaryRecord::factor] = 0.5;
  struct Case {
    int type;
    double F, eps, expected0;
    const char* what;
  };
  const Case cases[] = {
      {transport::PassiveIn, -2.0, 0.5, -15.0, "passive_in with inflow: the given temperature"},
      {transport::PassiveIn, 2.0, 0.5, 15.0, "passive_in with outflow: still the given temperature"},
      {transport::PassiveOut, -2.0, 0.5, -24.0, "passive_out with inflow: the cell's temperature"},
      {transport::PassiveOut, 2.0, 0.5, 24.0, "passive_out with outflow"},
      {7, 2.0, 0.5, 0.0, "another code: no heat crosses"},
      {transport::PassiveOut, 2.0, 0.0, 24.0, "no relaxation time: no relaxation fluxes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parameters.setReal(ParameterID::Epsilon, c.eps);
    const int type[2] = {c.type, 1};
    const double water[5] = {c.F, 0, 0, 0, 0};
    Triple F{9, 9, 9};
    kernel_TEMPERATURE_Boundary(type, record.data(), n, water, &hT, hyd, &bottom, F.data());
    const double relax = c.eps > 0 ? 12.0 / c.eps : 0.0;
    EXPECT_NEAR(F[0], c.expected0, 1e-12);
    EXPECT_NEAR(F[1], 0.0, 1e-12);
    EXPECT_NEAR(F[2], relax, 1e-12);
    Triple W{9, 9, 9};
    kernel_TEMPERATURE_WallFluxes(n, &hT, hyd, &bottom, W.data());
    EXPECT_EQ(W, (Triple{0.0, 0.0, relax})) << "the wall";
  }
}

// A uniform 12 degrees over depths 0.5 and 2 with different tensors: the water flux 0.3 carries
// 0.3 x 12, diffusion adds nothing to it, and the relaxation fluxes carry -n 12 / eps; a dry
// side or no diffusion leaves the advection alone.
TEST_F(TemperatureKernelTest, InternalFluxesKeepAUniformTemperature) {
  const double n[2] = {0.6, 0.8};
  const double hydL[3] = {0.5, 0.0, 0.0}, hydR[3] = {1.5, 0.0, 0.0}, zL = 0.0, zR = -0.5;
  const double tL = 6.0, tR = 24.0, water[5] = {0.3, 0, 0, 0, 0};
  const double deriv[2] = {0.0, 0.0};
  const Triple KL{0.3, 0.1, 0.05}, KR{0.02, 0.2, 0.0};
  struct Case {
    int wetR;
    bool diffusion;
    const char* what;
  };
  for (const Case& c : {Case{1, true, "both wet, diffusing"}, Case{0, true, "a dry side"},
                        Case{1, false, "no diffusion"}}) {
    SCOPED_TRACE(c.what);
    const int wetL = 1;
    Triple F{9, 9, 9};
    kernel_TEMPERATURE_InternalFluxes(n, water, &wetL, &c.wetR, hydL, hydR, &zL, &zR, &tL, &tR,
                                      c.diffusion ? deriv : nullptr, c.diffusion ? deriv : nullptr,
                                      c.diffusion ? KL.data() : nullptr, c.diffusion ? KR.data() : nullptr, F.data());
    const bool diffused = c.diffusion && c.wetR == 1;
    EXPECT_NEAR(F[0], 0.3 * 12.0, 1e-13);
    EXPECT_NEAR(F[1], diffused ? -n[0] * 12.0 / 0.5 : 0.0, 1e-12);
    EXPECT_NEAR(F[2], diffused ? -n[1] * 12.0 / 0.5 : 0.0, 1e-12);
  }
}

// Area 2, step 0.5, eps 0.5; edge 0 carries h T 1 and relaxation fluxes 2, -2 out of the cell.
TEST_F(TemperatureKernelTest, UpdateIntegratesRelaxesAndChecksPositivity) {
  const double area = 2.0, dt = 0.5, lengths[3] = {1.0, 2.0, 1.5};
  const double* L[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const int sign[3] = {1, -1, 1};
  const Triple out{1.0, 2.0, -2.0}, zero{0, 0, 0};
  const double* fluxes[3] = {out.data(), zero.data(), zero.data()};
  struct Case {
    int active, wet;
    double hT, expectedHT;
    std::array<double, 2> expectedDeriv;
    int positive;
    const char* what;
  };
  const double relax = 0.5 / 1.0;
  const Case cases[] = {
      {1, 1, 3.0, 2.75, {(0.4 - 0.25 * 2.0) * relax, (-0.2 + 0.25 * 2.0) * relax}, 1, "wet"},
      {1, 0, 3.0, 2.75, {0.0, 0.0}, 1, "dry: no relaxation variables"},
      {1, 1, 0.1, -0.15, {(0.4 - 0.5) * relax, (-0.2 + 0.5) * relax}, 0, "negative: kept, flag lowered"},
      {0, 1, 3.0, 3.0, {0.4, -0.2}, 1, "before the start: nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double hT = c.hT;
    std::array<double, 2> deriv{0.4, -0.2};
    int positive = 1;
    kernel_TEMPERATURE_Update(&c.active, &dt, &area, L, sign, &c.wet, fluxes, deriv.data(), &hT, nullptr, &positive);
    EXPECT_NEAR(hT, c.expectedHT, 1e-15);
    EXPECT_NEAR(deriv[0], c.expectedDeriv[0], 1e-15);
    EXPECT_NEAR(deriv[1], c.expectedDeriv[1], 1e-15);
    EXPECT_EQ(positive, c.positive);
  }
}

// The closed form of the heat flux and its implicit step.
class HeatExchangeTest : public TemperatureKernelTest {
protected:
  static std::array<double, model::SourceRecordSize> meteo(double air, double wind, double radiation, double shade,
                                                           double humidity, double bed) {
    namespace m = model::transport::meteoRecord;
    std::array<double, model::SourceRecordSize> record{};
    record[m::airTemperature] = air;
    record[m::windSpeed] = wind;
    record[m::radiation] = radiation;
    record[m::shadeFactor] = shade;
    record[m::relativeHumidity] = humidity;
    record[m::bedTemperature] = bed;
    record[m::saturationPressure] = 0.61078 * std::exp(17.27 * air / (air + 237.3));
    return record;
  }

  // h T after one application at depth h with discharge q.
  double apply(const std::array<double, model::SourceRecordSize>& record, double h, double T, double q, double chezy,
               double dt, int wet = 1, int type = model::transport::Meteo, int* positive = nullptr) {
    const double hyd[3] = {1.0 + h, q, 0.0}, bottom = 1.0;
    double hT = h * T;
    int flag = 1;
    kernel_TEMPERATURE_Source(&dt, &type, record.data(), &wet, hyd, &bottom, &chezy, &hT, &flag);
    if (positive) *positive = flag;
    return hT;
  }
};

// Water and air at 10 degrees, no wind, no radiation, saturated air and the bed at the water's
// temperature: only the radiation of the air and of the water remain, and the water cools:
// Q = 0.97 (0.6 + 0.084900481 sqrt(es)) 5.67e-8 T^4 - 5.4999e-8 T^4.
TEST_F(HeatExchangeTest, SaturatedStillAirCoolsTheWater) {
  const auto record = meteo(10.0, 0.0, 0.0, 0.0, 100.0, 10.0);
  const double es = record[model::transport::meteoRecord::saturationPressure];
  const double TK = 283.15, TK4 = TK * TK * TK * TK;
  const double Q = 0.97 * (0.6 + 0.084900481 * std::sqrt(es)) * 5.67e-8 * TK4 - 5.4999e-8 * TK4;
  EXPECT_LT(Q, -100.0);
  const double h = 1.0, dt = 60.0;
  const double D = 1000.0 * 4186.0 + dt / h * (2.19996e-7 * TK * TK * TK + 0.47 * 9.2 + 1.5 * 0.5);
  EXPECT_NEAR(apply(record, h, 10.0, 0.0, 400.0, dt), 10.0 + Q * dt / D, 1e-13);
}

// The integration time, the friction term, a wet cell without water, dry cells and other types.
TEST_F(HeatExchangeTest, IntegrationTimeFrictionAndGuards) {
  const auto record = meteo(20.0, 3.0, 400.0, 0.25, 60.0, 12.0);
  const double base = apply(record, 0.5, 8.0, 0.0, 400.0, 30.0) - 4.0;
  EXPECT_GT(base, 0.0) << "warm sunny air heats";
  parameters.setReal(ParameterID::TemperatureSrcDT, 120.0);
  const double longer = apply(record, 0.5, 8.0, 0.0, 400.0, 30.0) - 4.0;
  EXPECT_GT(longer, 3.5 * base) << "a step shorter than TemperatureSrcDT integrates over TemperatureSrcDT";
  parameters.setReal(ParameterID::TemperatureSrcDT, 0.0);

  // Discharge 1 at depth 0.5: |u| = 2; friction 1000 x 8 / 400 = 20 W/m2 less heat with factor 1.
  const double still = apply(record, 0.5, 8.0, 1.0, 400.0, 30.0);
  parameters.setReal(ParameterID::FrictionHeatFact, 1.0);
  const double rubbed = apply(record, 0.5, 8.0, 1.0, 400.0, 30.0);
  const double TK = 281.15;
  const double f = 9.2 + 0.46 * 9.0;
  const double D = 1000.0 * 4186.0 + 30.0 / 0.5 * (2.19996e-7 * TK * TK * TK + 0.47 * f + 0.75);
  EXPECT_NEAR(rubbed - still, -20.0 * 30.0 / D, 1e-13);
  parameters.setReal(ParameterID::FrictionHeatFact, 0.0);

  // A wet cell without water: T = 0, no depth-dependent denominator.
  const auto heat = meteoHeatBalance(0.0, record.data(), 0.0, 0.0);
  EXPECT_NEAR(apply(record, 0.0, 0.0, 0.0, 400.0, 30.0), heat.flux * 30.0 / (1000.0 * 4186.0), 1e-15);
  EXPECT_EQ(apply(record, 0.5, 8.0, 0.0, 400.0, 30.0, 0), 4.0) << "dry cell";
  EXPECT_EQ(apply(record, 0.5, 8.0, 0.0, 400.0, 30.0, 1, 61), 4.0) << "another type";
}

// Cold air over a thin film: the step would drive h T below 0; it ends at 0 with the flag down.
TEST_F(HeatExchangeTest, NegativeResultIsClippedAndReported) {
  const auto record = meteo(-30.0, 20.0, 0.0, 1.0, 10.0, -5.0);
  int positive = 1;
  EXPECT_EQ(apply(record, 0.001, 0.5, 0.0, 400.0, 3600.0, 1, model::transport::Meteo, &positive), 0.0);
  EXPECT_EQ(positive, 0);
}

}  // namespace
}  // namespace kernels::test
