// Dimensionless bed shear stress: the Shields parameter of a grain, the dimensionless grain
// diameter, the critical Shields parameter of a flat bed after van Rijn (1984) and after Yalin and
// da Silva (2001), and the factors that turn the flat-bed critical value into that of a sloping
// bed: van Rijn's longitudinal and lateral factors (1989), Chen et al. (2010) and Smart and Jaeggi
// (1983). Angles in radians; a bed slope is negative where the bed falls along the flow.
#pragma once

#include <algorithm>
#include <cmath>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace physics {

// theta = tau / ((rho_s - rho) g d): with the bed stress over the water density (the squared
// shear velocity) and (s - 1) g, or the bed stress and rho (s - 1) g; 0 without a grain.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real shieldsParameter(Real bedStress, Real submergedWeight, Real d) {
  return bedStress * guardedInverse(submergedWeight * d);
}

// D* per metre of diameter: ((s - 1) g / nu^2)^(1/3).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real dimensionlessDiameterFactor(Real reducedGravity, Real viscosity) {
  return std::cbrt(reducedGravity / (viscosity * viscosity));
}

// van Rijn's Shields curve of D*, each range closed at its upper end.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnCriticalShields(Real dStar) {
  if (dStar <= Real(4)) return Real(0.24) / dStar;
  if (dStar <= Real(10)) return Real(0.14) * std::pow(dStar, Real(-0.64));
  if (dStar <= Real(20)) return Real(0.04) * std::pow(dStar, Real(-0.1));
  if (dStar <= Real(150)) return Real(0.013) * std::pow(dStar, Real(0.29));
  return Real(0.055);
}

// Yalin and da Silva: 0.13 D*^-0.392 exp(-0.015 D*^2) + 0.045 (1 - exp(-0.068 D*)); 0 for a D*
// not above 0 (no grain).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real yalinCriticalShields(Real dStar) {
  if (!(dStar > Real(0))) return Real(0);
  return Real(0.13) * std::pow(dStar, Real(-0.392)) * std::exp(Real(-0.015) * dStar * dStar) +
         Real(0.045) * (Real(1) - std::exp(Real(-0.068) * dStar));
}

// van Rijn along the flow: sin(phi + beta) / sin(phi) for a bed at the angle beta (its slope
// `slope`, negative downhill); exactly 1 on a bed flatter than 1e-15. Negative where a falling
// bed is steeper than the angle of repose phi.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnLongitudinalFactor(Real slope, Real slopeAngle, Real reposeAngle) {
  if (slope < Real(-1e-15)) return std::sin(reposeAngle - std::fabs(slopeAngle)) / std::sin(reposeAngle);
  if (slope > Real(1e-15)) return std::sin(slopeAngle + reposeAngle) / std::sin(reposeAngle);
  return Real(1);
}

// van Rijn across the flow: cos(delta) sqrt(1 - t^2 / tan^2 phi) for the lateral slope t = tan
// delta; 0 for a lateral slope at least as steep as the angle of repose (the grains roll by
// themselves), 1 for an angle of repose of 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnLateralFactor(Real lateralSlope, Real tanRepose) {
  if (std::fabs(tanRepose) <= Real(1e-15)) return Real(1);
  const Real discriminant = Real(1) - lateralSlope * lateralSlope / (tanRepose * tanRepose);
  if (!(discriminant > Real(0))) return Real(0);
  const Real cosDelta = Real(1) / std::sqrt(Real(1) + lateralSlope * lateralSlope);
  return cosDelta * std::sqrt(discriminant);
}

// Chen et al.: (sin alpha + sqrt(sin^2 alpha - (1 - A) + tan^2 phi A)) / tan phi with
// A = 1 / (1 + tan^2 alpha + tan^2 beta), alpha the angle along the flow, beta across it. Without
// a lateral slope it is van Rijn's longitudinal factor; a negative root counts as 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real chenSlopeFactor(Real longitudinalAngle, Real lateralAngle, Real tanRepose) {
  const Real tanAlpha = std::tan(longitudinalAngle);
  const Real tanBeta = std::tan(lateralAngle);
  const Real A = Real(1) / (Real(1) + tanAlpha * tanAlpha + tanBeta * tanBeta);
  const Real s = std::sin(longitudinalAngle);
  const Real root = s * s - (Real(1) - A) + tanRepose * tanRepose * A;
  return (s + std::sqrt(std::max(root, Real(0)))) / tanRepose;
}

// Smart and Jaeggi: cos(beta) (1 - tan(beta) / tan(phi)) theta_c0 with beta = atan(-slope), raised
// to 1e-15 where smaller (a falling bed as steep as the angle of repose).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real smartJaeggiCriticalShields(Real thetaCritical0, Real slope, Real tanRepose) {
  const Real beta = std::atan(-slope);
  const Real thetaCritical = std::cos(beta) * (Real(1) - std::tan(beta) / tanRepose) * thetaCritical0;
  return thetaCritical < Real(1e-15) ? Real(1e-15) : thetaCritical;
}

}  // namespace physics
