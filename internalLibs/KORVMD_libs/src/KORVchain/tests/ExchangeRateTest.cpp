// The exchange rates between bed and suspension against hand values, and the transport-type
// factors at the ends of their ranges.
#include "KORVchain/sediment/KCSedimentState.h"
#include "KORVchain/suspension/KCExchangeRate.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportTypeFactor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

// One class of 0.2 mm settling at 20 mm/s, pickup factor 1, sediment density 2650; a channel
// 1 m deep with c = u / u* = 10, theta_c 0.05 (tau_c = 0.161865 N/m2).
class ExchangeRateTest : public ::testing::Test {
protected:
  ExchangeRateTest() {
    parameters.setSedimentDensity(2650.0);
    parameters.setGrainClasses({0.2});
    parameters.setPickupFactors({1.0});
    parameters.setUserSettlingVelocities({20.0});
    settling = std::make_unique<Korvella::SVUser>(parameters);
    models = {settling.get(), &adaptation, &constantFactor, &vanRijn, false};
  }
  ExchangeState flow(double velocity, double concentration) const {
    ExchangeState state;
    state.area = state.areaNew = state.areaOld = 1.0;
    state.discharge = state.dischargeNew = velocity;
    state.upstreamDischarge = state.downstreamDischarge = velocity;
    state.concentration = concentration;
    state.waterLevel = 1.0;
    state.meanDepth = 1.0;
    state.bedPerimeter = 1.0;
    state.thetaCritical = 0.05;
    state.bedFraction = 1.0;
    state.frictionFactor = [](double) { return 10.0; };
    return state;
  }

  Korvella::SedParameters parameters;
  std::unique_ptr<Korvella::SettlingVelocity> settling;
  Korvella::ACLin adaptation;
  Korvella::NBCConstantFactor constantFactor;
  Korvella::TransportTypeFactorVanRijn vanRijn;
  ExchangeModels models;
  double phi = -1.0;
};

TEST_F(ExchangeRateTest, CalibratedRatesFollowTheShearStresses) {
  // tk 1, M 1e-4, n 2: tau = 10 U^2; tau_d = 16186.5 w C / U.
  const ERCalibrate rate(models, 1.0, 1e-4, 2.0, 0.1, 1.0);
  const struct {
    double velocity, concentration, expected;
  } cases[] = {
      {0.1, 0.0, 0.0},                         // tau <= tau_c, nothing to deposit
      {0.1, 1e-5, 0.0},                        // tau_d <= tau <= tau_c
      {0.1, 1e-3, -1.9382201217063602e-05},    // deposition only
      {0.2, 0.0, 8.167604210082735e-08},       // erosion only
      {0.2, 1e-5, 8.167604210082735e-08},      // tau above tau_d: no deposition
      {0.2, 1e-2, -0.000194975933694408},      // both
  };
  for (const auto& c : cases) {
    const double sk = rate.computeExchange(0, 2e-4, flow(c.velocity, c.concentration), 1.0,
                                           parameters, 0.01, phi);
    EXPECT_NEAR(sk, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)) + 1e-20)
        << c.velocity << " " << c.concentration;
  }
  EXPECT_EQ(phi, -1.0);  // not applied
}

TEST_F(ExchangeRateTest, NormalRatesCompareTheEquilibriumWithTheDepositingConcentration) {
  // U = 0.2: u* = 0.02, Rouse number 2.5, alpha = 0.55 ln 2.5 + 3.25; C_e = f_nb c.
  const double alpha = 0.55 * std::log(2.5) + 3.25;
  const ERNormal doubled(models, 0.1, 2.0);
  EXPECT_NEAR(doubled.computeExchange(0, 2e-4, flow(0.2, 1e-3), 1.0, parameters, 0.01, phi),
              (2e-3 - alpha * 1e-3) * 0.02, 1e-15);
  ExchangeState bare = flow(0.2, 1e-3);
  bare.bedFraction = 0.0;  // no active soil: deposition only
  EXPECT_NEAR(doubled.computeExchange(0, 2e-4, bare, 1.0, parameters, 0.01, phi),
              -alpha * 1e-3 * 0.02, 1e-15);
  // The area the concentration refers to corrects it.
  ExchangeState grown = flow(0.2, 1e-3);
  grown.areaOld = 0.5;
  EXPECT_NEAR(doubled.computeExchange(0, 2e-4, grown, 1.0, parameters, 0.01, phi),
              (2e-3 - alpha * 1e-3) * 0.02 / 2.0, 1e-15);
  ExchangeModels withFactor = models;
  withFactor.applyTransportType = true;  // u* / w = 1: van Rijn 0.25
  const ERNormal factored(withFactor, 0.1, 2.0);
  EXPECT_NEAR(factored.computeExchange(0, 2e-4, flow(0.2, 1e-3), 1.0, parameters, 0.01, phi),
              (0.25 * 2e-3 - alpha * 1e-3) * 0.02, 1e-15);
  EXPECT_DOUBLE_EQ(phi, 0.25);
}

TEST_F(ExchangeRateTest, NoExchangeInDryConvergingOrTooShallowElements) {
  const ERNormal normal(models, 0.1, 1.0);
  const ERCalibrate calibrate(models, 1.0, 1e-4, 2.0, 0.1, 1.0);
  ExchangeState dry = flow(0.2, 1e-3);
  dry.area = 0.0;
  ExchangeState dried = flow(0.2, 1e-3);
  dried.areaNew = 0.0;
  ExchangeState converging = flow(0.2, 1e-3);
  converging.downstreamDischarge = -0.1;
  ExchangeState shallow = flow(0.2, 1e-3);
  shallow.waterLevel = 0.01;
  for (const ExchangeState& state : {dry, dried, converging, shallow}) {
    EXPECT_EQ(normal.computeExchange(0, 2e-4, state, 1.0, parameters, 0.01, phi), 0.0);
    EXPECT_EQ(calibrate.computeExchange(0, 2e-4, state, 1.0, parameters, 0.01, phi), 0.0);
  }
}

// The face variant takes the face's concentration as it stands and theta_c through the
// modifiers: here one that doubles it (tau_c = 0.32373 N/m2). At U = 0.2 m/s, tau = 0.4 N/m2;
// with C = 1e-3 at the face tau_d = 1650 g 0.02 C / U = 1.6186 N/m2.
TEST_F(ExchangeRateTest, TheFaceVariantUsesTheFaceConcentrationAndTheModifiedThetaCritical) {
  struct Doubling : Korvella::ThetaCriticalModificationInterface {
    void modifyThetaCritical(Korvella::ChainElementInterface&, double,
                             double& thetaCritical) override {
      thetaCritical *= 2.0;
    }
    using Korvella::ThetaCriticalModificationInterface::modifyThetaCritical;
  } doubling;
  ERCalibrate rate(models, 1.0, 1e-4, 2.0, 0.1, 1.0);
  rate.addModifier(&doubling);
  ElementSediment element;
  ExchangeState state = flow(0.2, 0.0);
  state.areaOld = 2.0;  // not applied to a face value
  const double tauCritical = 2.0 * 0.05 * 9.81 * 2e-4 * 1650.0;
  const double tauDeposition = 1650.0 * 9.81 * 0.02 * 1e-3 / 0.2;
  const double erosion = std::pow(0.4 / tauCritical - 1.0, 2.0) * 1e-4 / 2650.0;
  const double deposition = (1.0 - 0.4 / tauDeposition) * 1e-3 * 0.02;
  EXPECT_NEAR(rate.computeFaceExchange(0, 2e-4, state, 1e-3, element, 0.0, 1.0, parameters, 0.01,
                                       phi),
              erosion - deposition, 1e-12 * deposition);
}

TEST(TransportTypeFactor, EndsOfTheRanges) {
  const Korvella::TransportTypeFactorVanRijn vanRijn;
  const Korvella::TransportTypeFactorBagnold bagnold(2.0);
  EXPECT_EQ(vanRijn.computeFactor(0.4, 1.0), 0.0);  // the formula is negative there
  EXPECT_NEAR(vanRijn.computeFactor(10.0, 1.0), 0.325 * std::log(10.0) + 0.25, 1e-15);
  EXPECT_EQ(vanRijn.computeFactor(10.5, 1.0), 1.0);
  EXPECT_EQ(bagnold.computeFactor(10.0, 1.0), 2.0);
  EXPECT_EQ(bagnold.computeFactor(1.0, 1.0), 0.0);
  EXPECT_NEAR(bagnold.computeFactor(1.0 + 1e-12, 1.0), 0.5, 1e-9);
  EXPECT_EQ(Korvella::createTransportTypeFactor("other"), nullptr);
}

}  // namespace
}  // namespace KorvChain
