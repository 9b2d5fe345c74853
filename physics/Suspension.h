// Suspended load: the settling velocity of a grain (van Rijn 1984, Wu and Wang 2006, Zhang 1961),
// the equilibrium concentration near the bed (van Rijn 1984, Zyserman and Fredsoe 1994), the part
// of the transport that goes in suspension (van Rijn; Bagnold), the adaptation coefficient of
// the deposition (Lin), and the exchange by shear stresses: erosion of the excess stress
// (Partheniades) and deposition below a deposition stress (Krone). Diameters in m, velocities in
// m/s, concentrations as volume fractions; (s - 1) g is the reduced gravity, nu the kinematic
// viscosity, (rho_s - rho) g the submerged weight.
#pragma once

#include <algorithm>
#include <cmath>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace physics {

// Stokes below 0.1 mm, (s - 1) g d^2 / (18 nu); Zanke below 1 mm,
// (10 nu / d)(sqrt(1 + 0.01 (s - 1) g d^3 / nu^2) - 1); 1.1 sqrt((s - 1) g d) above.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnSettlingVelocity(Real d, Real reducedGravity, Real viscosity) {
  if (d < Real(1e-4)) return reducedGravity * d * d / (Real(18) * viscosity);
  if (d < Real(1e-3))
    return (Real(10) * viscosity / d) *
           (std::sqrt(Real(1) + Real(0.01) * reducedGravity * d * d * d / (viscosity * viscosity)) - Real(1));
  return Real(1.1) * std::sqrt(reducedGravity * d);
}

// sqrt((13.95 nu / d)^2 + 1.09 (s - 1) g d) - 13.95 nu / d; 0 without a grain.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real zhangSettlingVelocity(Real d, Real reducedGravity, Real viscosity) {
  const Real viscous = Real(13.95) * viscosity * guardedInverse(d);
  return std::sqrt(viscous * viscous + Real(1.09) * reducedGravity * d) - viscous;
}

// Wu and Wang's constants of a Corey shape factor S: M = 53.5 e^-0.65S, N = 5.65 e^-2.5S,
// n = 0.7 + 0.9 S.
template <typename Real>
struct WuWangShape {
  Real M;
  Real N;
  Real n;
};

template <typename Real>
PARLOOP_HOST_DEVICE inline WuWangShape<Real> wuWangShape(Real shapeFactor) {
  return {Real(53.5) * std::exp(Real(-0.65) * shapeFactor), Real(5.65) * std::exp(Real(-2.5) * shapeFactor),
          Real(0.7) + Real(0.9) * shapeFactor};
}

// (M nu / (N d)) (sqrt(1/4 + (4 N D*^3 / (3 M^2))^(1/n)) - 1/2)^n; 0 without a grain.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wuWangSettlingVelocity(Real d, Real dStar, Real viscosity, const WuWangShape<Real>& shape) {
  const Real inner = std::pow(Real(4) * shape.N * dStar * dStar * dStar / (Real(3) * shape.M * shape.M), Real(1) / shape.n);
  return shape.M * viscosity * guardedInverse(d) / shape.N * std::pow(std::sqrt(Real(0.25) + inner) - Real(0.5), shape.n);
}

// van Rijn's reference concentration a d T^c / (D*^e z_a) at the height z_a for the transport
// stage T above 0 (else 0); the usual constants a = 0.015, c = 1.5, e = 0.3.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnReferenceConcentration(Real d, Real stage, Real dStar, Real height,
                                                              Real a = Real(0.015), Real c = Real(1.5), Real e = Real(0.3)) {
  if (!(stage > Real(0))) return Real(0);
  return a * d * std::pow(stage, c) * guardedInverse(std::pow(dStar, e) * height);
}

// Zyserman and Fredsoe: a E^c / (1 + b E^e) for the Shields excess E = theta' - theta_c above 0
// (else 0); the usual constants a = 0.331, b = 0.72, c = e = 1.75.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real zysermanFredsoeConcentration(Real excess, Real a = Real(0.331), Real b = Real(0.72),
                                                             Real c = Real(1.75), Real e = Real(1.75)) {
  if (!(excess > Real(0))) return Real(0);
  return a * std::pow(excess, c) / (b * std::pow(excess, e) + Real(1));
}

// The part of the transport in suspension after van Rijn, of x = u* / w_s: 0 up to 0.463,
// max(0, 0.325 ln x + 0.25) up to 10.05 (where the log reaches 1), then 1.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnSuspensionFactor(Real x) {
  if (!(x > Real(0.463))) return Real(0);
  if (x <= Real(10.05)) return std::max(Real(0), Real(0.325) * std::log(x) + Real(0.25));
  return Real(1);
}

// Bagnold's form: 0 up to x = 1, (0.325 ln x + 0.25) m below 10, m from 10 on.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real bagnoldSuspensionFactor(Real x, Real multiplier) {
  if (x >= Real(10)) return multiplier;
  if (x <= Real(1)) return Real(0);
  return (Real(0.325) * std::log(x) + Real(0.25)) * multiplier;
}

// Lin's adaptation coefficient 0.55 ln(Z) + 3.25 of a Rouse number Z above 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real linAdaptationCoefficient(Real rouseNumber) {
  return Real(0.55) * std::log(rouseNumber) + Real(3.25);
}

// The height above the bed of the reference concentration: a fraction of the depth, never below
// three d90.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real referenceHeight(Real depthFactor, Real depth, Real d90) {
  return std::max(depthFactor * depth, Real(3) * d90);
}

// The critical shear stress theta_c (rho_s - rho) g d of a critical Shields value.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real criticalShearStress(Real thetaCritical, Real submergedWeight, Real d) {
  return thetaCritical * submergedWeight * d;
}

// Erosion of the excess shear stress, M (tau / tau_c - 1)^n / rho_s [m/s] for tau above tau_c
// (M in kg/(m2 s)), else 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real excessShearErosionRate(Real tau, Real tauCritical, Real M, Real n, Real sedimentDensity) {
  if (!(tau > tauCritical)) return Real(0);
  return M * std::pow(tau / tauCritical - Real(1), n) / sedimentDensity;
}

// The shear stress below which suspended sediment settles, (rho_s - rho) g h w c / (U t), of the
// depth h, the settling velocity w, the concentration c, the speed U and the time factor t.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real depositionShearStress(Real submergedWeight, Real depth, Real w, Real c, Real speed, Real t) {
  return submergedWeight * depth * w * c / (speed * t);
}

// Deposition (1 - tau / tau_d) w c below the deposition stress tau_d, else 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real shearStressDepositionRate(Real tau, Real tauDeposition, Real w, Real c) {
  if (!(tauDeposition > tau)) return Real(0);
  return (Real(1) - tau / tauDeposition) * w * c;
}

}  // namespace physics
