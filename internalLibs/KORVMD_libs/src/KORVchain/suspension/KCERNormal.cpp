// ERNormal: Sk = (P_k phi beta_k C_e - alpha c) w_k, from the equilibrium concentration C_e
// near the bed and the deposition of the area-corrected concentration c with the adaptation
// coefficient alpha of the Rouse number.
#include "KORVchain/suspension/KCExchangeRate.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

// Net rate for one class from the area and discharge of the new time level; positive means taken
// from the bed. It returns 0 without touching transportFactor when the element exchanges nothing,
// is not flowing or is too shallow.
double ERNormal::computeExchange(std::size_t k, double diameter, const ExchangeState& state,
                                 double, const Korvella::SedParameters& sedParameters,
                                 double minWaterDepth, double& transportFactor) const {
  if (!exchanges(state)) return 0.0;
  double ck = state.concentration;
  // An undefined concentration is reported and counted as clear water, so the element can still
  // erode.
  if (std::isnan(ck)) {
    Korvella::getMessageReporter().report(
        2, "Ck is not defined due to division by zero (0.0) - it will be set to 0.0");
    ck = 0.0;
  }
  // Carries the concentration over to the present area at constant volume per length: 0.002 at 10
  // m2 becomes 0.0025 at 8 m2.
  const double c = ck * state.areaOld / state.area;
  const double flowDepth = state.waterLevel - state.groundLevel;
  if (!(state.areaNew > 0.0 && std::fabs(state.dischargeNew) > 0.0 && minWaterDepth < flowDepth))
    return 0.0;
  const double wk = models_.settling->getClassVelocities()[k];
  const double u = state.dischargeNew / state.areaNew;
  // Only a NaN differs from itself, so this and the similar comparisons below test for an
  // undefined result, each naming the inputs of its own step.
  KORV_ASSERT(u == u, "KORVchain/suspension/KCERNormal",
              text("problem with velocity. division by zero? A = ", state.areaNew,
                   " z = ", state.waterLevel, ", talweg = ", state.groundLevel,
                   " and zetaMin = ", minWaterDepth, " element = ", state.sectionName));
  const double cf = state.frictionFactor(state.areaNew / state.bedPerimeter);
  const double shearVelocity = u / cf;
  KORV_ASSERT(shearVelocity == shearVelocity, "KORVchain/suspension/KCERNormal",
              text("u = ", u, ", cf = ", cf, ", R = ", state.bedPerimeter, ", A = ", state.areaNew,
                   ", element nr = ", state.elementIndex));
  // The shear velocity carries the sign of the discharge, so its magnitude is used. A settling
  // velocity of 0.01 and a shear velocity of 0.05 or -0.05 both give 0.01 / 0.4 / 0.05 = 0.5.
  const double rouseNumber = wk / 0.4 / std::fabs(shearVelocity);
  KORV_ASSERT(rouseNumber == rouseNumber, "KORVchain/suspension/KCERNormal",
              text("wk = ", wk, ", karman = ", 0.4, ", shearvelocity = ", shearVelocity));
  const double alpha = models_.adaptation->getAdaptationCoefficient(rouseNumber);
  const double Cdk = alpha * c;
  KORV_ASSERT(Cdk == Cdk, "KORVchain/suspension/KCERNormal",
              text("Numerical explosion in suspension while calculating Cdk. Debug info: "
                   "adaptionCoeff = ",
                   alpha, ", Ck = ", c, ". wse = ", state.waterLevel,
                   ", talweg = ", state.groundLevel, " and zetaMin = ", minWaterDepth));
  double phi = 1.0;
  // The factor is computed whatever the bed stress, as this formula has no threshold branch of its
  // own.
  if (models_.applyTransportType) {
    phi = models_.transportType->computeFactor(shearVelocity, wk);
    transportFactor = phi;
  }
  const double tau = Korvella::getSettings().density * shearVelocity * shearVelocity;
  const double a = referenceHeight(state);
  // Without a positive reference height there is no level for a near-bed concentration. It is then
  // 0 and the rate reduces to pure deposition, -Cdk * wk.
  const double Cek = a > 0.0 ? nearBedConcentration(tau, k, diameter, state, c, sedParameters)
                             : 0.0;
  // The factors scale only the pickup part, not the deposition. With pickup factor and phi 1, bed
  // fraction 0.5, Cek 0.004, Cdk 0.001 and wk 0.01 the rate is (0.002 - 0.001) * 0.01 = 1e-5 m/s.
  const double Sk = (pickupFactor(k, sedParameters) * phi * state.bedFraction * Cek - Cdk) * wk;
  KORV_ASSERT(Sk == Sk, "KORVchain/suspension/KCERNormal",
              text("exchange source terms for suspension is about to explode. Debug "
                   "Info: wk = ",
                   wk, ", a = ", a, ", Cek = ", Cek, ", Cdk = ", Cdk));
  KORV_ASSERT(!std::isinf(Sk), "KORVchain/suspension/KCERNormal",
              " Sk not defined due to division by zero (0.0)");
  return Sk;
}

}  // namespace KorvChain
