// ERCalibrate: erosion (tau / tau_c - 1)^n P_k phi beta_k M / rho_s above the critical stress,
// deposition (1 - tau / tau_d) C_b w_k below the deposition stress
// tau_d = (rho_s - rho) g h_m w_k C_k / (U t_k).
#include "KORVchain/suspension/KCExchangeRate.h"

#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

// Returns the net rate for one class, positive for erosion and negative for deposition, or 0 where
// the element exchanges nothing. transportFactor is written only when the transport type is
// applied and the critical stress is exceeded; otherwise the caller's value stays.
double ERCalibrate::computeExchange(std::size_t k, double diameter, const ExchangeState& state,
                                    double, const Korvella::SedParameters& sedParameters,
                                    double minWaterDepth, double& transportFactor) const {
  if (!exchanges(state)) return 0.0;
  const double Ck = state.concentration;
  const std::string& name = state.sectionName;
  // A NaN fails this comparison too, so the check after it only has infinity left to catch.
  KORV_ASSERT(Ck >= 0.0, "KORVchain/suspension/KCERCalibrate",
              text("suspended sediment concentration is ", Ck, " in element ", name));
  KORV_ASSERT(!std::isinf(Ck), "KORVchain/suspension/KCERCalibrate",
              text("Ck is not defined due to division by zero (0.0) in element ", name));
  const double flowDepth = state.waterLevel - state.groundLevel;
  // The condition is negated as a whole so that a NaN in any of its values also ends in 0. Past
  // this point area and velocity are not zero, which the divisions below rely on.
  if (!(state.area > 0.0 && std::fabs(state.discharge) > 0.0 && minWaterDepth < flowDepth))
    return 0.0;
  const Korvella::Settings& settings = Korvella::getSettings();
  const double rho = settings.density;
  const double rhoS = sedParameters.getSedimentDensity();
  const double wk = models_.settling->getClassVelocities()[k];
  const double u = std::fabs(state.discharge / state.area);
  // The friction factor is taken at the hydraulic radius, area over bed perimeter. A velocity of 1
  // m/s and a factor of 20 give 0.05 m/s, and with a density of 1000 the stress tau is 2.5 N/m2.
  const double shearVelocity = u / state.frictionFactor(state.area / state.bedPerimeter);
  KORV_ASSERT(shearVelocity >= 0.0, "KORVchain/suspension/KCERCalibrate",
              text("shear velocity = ", shearVelocity, " in element ", name));
  const double tauDeposition =
      Korvella::depositionShearStress(state.meanDepth, wk, Ck, u, tk_, rhoS);
  KORV_ASSERT(tauDeposition >= 0.0, "KORVchain/suspension/KCERCalibrate",
              text("tauDeposition = ", tauDeposition, " in element ", name));
  const double tau = rho * shearVelocity * shearVelocity;
  const double tauCritical = criticalShearStress(diameter, state, sedParameters);
  const double Cb = nearBedConcentration(tau, k, diameter, state, Ck, sedParameters);
  // Stays 1 without the transport type and at or below the critical stress, where nothing is
  // eroded for it to scale.
  double phi = 1.0;
  if (models_.applyTransportType && tau > tauCritical) {
    phi = models_.transportType->computeFactor(shearVelocity, wk);
    transportFactor = phi;
  }
  const double depositionRate = Korvella::shearStressDepositionRate(tau, tauDeposition, wk, Cb);
  KORV_ASSERT(
      !std::isinf(depositionRate), "KORVchain/suspension/KCERCalibrate",
      text(" depositionRate not defined due to division by zero (0.0) in element ", name, u));
  KORV_ASSERT(depositionRate >= 0.0, "KORVchain/suspension/KCERCalibrate",
              text("depositionRate = ", depositionRate));
  // At or below the critical stress the bed gives nothing, so only deposition is left. Returning
  // here also keeps the excess-stress formula from being called without an excess.
  if (tau <= tauCritical) return -depositionRate;
  // The bed fraction limits erosion to the share of this class in the bed, so a class absent from
  // the bed can settle but not erode.
  const double erosionRate =
      Korvella::excessShearErosionRate(tau, tauCritical, factorM_, factorN_, rhoS) *
      pickupFactor(k, sedParameters) * phi * state.bedFraction;
  KORV_ASSERT(!std::isinf(erosionRate), "KORVchain/suspension/KCERCalibrate",
              text(" erosionRate not defined due to division by zero (0.0) in element ", name));
  KORV_ASSERT(erosionRate >= 0.0, "KORVchain/suspension/KCERCalibrate",
              text("erosionRate = ", erosionRate));
  // Both processes may act in one step: erosion of 3e-6 against deposition of 1e-6 gives a net
  // 2e-6 m/s into the water.
  return erosionRate - depositionRate;
}

}  // namespace KorvChain
