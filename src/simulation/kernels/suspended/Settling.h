// The settling velocity of the suspended grain and the rate at which the bed gives grains to the
// flow, from the model's parameters (`SusloadClosures`, ModelContracts.h transport::suspended),
// with d the grain diameter (`SusloadSediParams` [1]), s' = `SedRelDensity`, g and the fluid's
// kinematic viscosity nu:
//
// `computeSettlingVelocity` (never negative, 0 for a closure it does not know or no diameter),
// by the laws of physics/Suspension.h:
//   van Rijn (1)   0 up to d = 1e-6 m; Stokes s' g d^2 / (18 nu) below 1e-4 m; Zanke
//                  (10 nu / d) (sqrt(1 + 0.01 s' g d^3 / nu^2) - 1) below 1e-3 m; 1.1 sqrt(s' g d)
//   Wu and Wang (2)  with the shape factor S (`SusloadSetVParams` [0]): M = 53.5 e^-0.65S,
//                  N = 5.65 e^-2.5S, n = 0.7 + 0.9 S, D* = d (s' g / nu^2)^(1/3):
//                  (M nu / (N d)) (sqrt(1/4 + (4 N D*^3 / (3 M^2))^(1/n)) - 1/2)^n
//   Zhang (3)      sqrt((13.95 nu / d)^2 + 1.09 s' g d) - 13.95 nu / d
//
// `computeResuspensionRate` (h, u*, ws), never negative, with the Shields parameter
// theta = u*^2 / (g s' d), its excess E = max(0, theta - theta_c) and the constants a, b, c, d'
// and theta_c of `SusloadSuspParams`, beta = `SusloadSediParams` [0]:
//   van Rijn (1)        (d / b) a (E / theta_c)^c / D*^d' beta ws (the reference concentration
//                       at the height b)
//   Zyserman and Fredsoe (2)  a E^c / (b E^d' + 1) beta ws
//   9                   a (E / theta_c)^c
//   10                  a exp(((E / theta_c) b)^c)
//   any other           0
// The setup keeps theta_c at 0.001 or more.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"
#include "physics/Shields.h"
#include "physics/Suspension.h"

namespace kernels {

namespace suspended {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real diameter() {
  return realParameter<Real>(model::ParameterID::SusloadSediParams,
                             model::transport::suspended::sedimentParameter::diameter);
}

PARLOOP_HOST_DEVICE inline int closure(int slot) { return intParameter(model::ParameterID::SusloadClosures, slot); }

// s' g
template <typename Real>
PARLOOP_HOST_DEVICE inline Real reducedGravity() {
  return realParameter<Real>(model::ParameterID::SedRelDensity) * realParameter<Real>(model::ParameterID::Gravity);
}

// D* = d (s' g / nu^2)^(1/3)
template <typename Real>
PARLOOP_HOST_DEVICE inline Real particleParameter(Real d) {
  return d * physics::dimensionlessDiameterFactor(reducedGravity<Real>(),
                                                  realParameter<Real>(model::ParameterID::FluidViscosity));
}

// u*^2 / (s' g d), 0 without a diameter.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real shieldsParameter(Real uStar) {
  return physics::shieldsParameter(uStar * uStar, reducedGravity<Real>(), diameter<Real>());
}

}  // namespace suspended

template <typename Real>
PARLOOP_HOST_DEVICE inline Real computeSettlingVelocity() {
  using Closure = model::transport::suspended::SettlingClosure;
  const Real d = suspended::diameter<Real>();
  const Real nu = realParameter<Real>(model::ParameterID::FluidViscosity);
  const Real sg = suspended::reducedGravity<Real>();
  Real ws = 0;
  switch (static_cast<Closure>(suspended::closure(model::transport::suspended::closureSlot::settling))) {
    case Closure::VanRijn:
      // Below a micrometre (clay, or no grain) the suspension does not settle.
      if (d > Real(1e-6)) ws = physics::vanRijnSettlingVelocity(d, sg, nu);
      break;
    case Closure::WuWang: {
      const Real S = realParameter<Real>(model::ParameterID::SusloadSetVParams,
                                         model::transport::suspended::settlingParameter::shapeFactor);
      ws = physics::wuWangSettlingVelocity(d, suspended::particleParameter(d), nu, physics::wuWangShape(S));
      break;
    }
    case Closure::Zhang: ws = physics::zhangSettlingVelocity(d, sg, nu); break;
    default: break;
  }
  return std::max(Real(0), ws);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real computeResuspensionRate(Real /*h*/, Real uStar, Real ws) {
  using Closure = model::transport::suspended::EntrainmentClosure;
  namespace slot = model::transport::suspended::entrainmentParameter;
  const auto constant = [](int s) { return realParameter<Real>(model::ParameterID::SusloadSuspParams, s); };
  const Real beta = realParameter<Real>(model::ParameterID::SusloadSediParams,
                                        model::transport::suspended::sedimentParameter::betaFactor);
  const Real thetaC = constant(slot::criticalShields);
  const Real excess = std::max(Real(0), suspended::shieldsParameter(uStar) - thetaC);
  const Real a = constant(slot::a), b = constant(slot::b), c = constant(slot::c), dExp = constant(slot::d);
  Real rate = 0;
  switch (static_cast<Closure>(suspended::closure(model::transport::suspended::closureSlot::entrainment))) {
    case Closure::VanRijn: {
      const Real d = suspended::diameter<Real>();
      rate = physics::vanRijnReferenceConcentration(d, excess / thetaC, suspended::particleParameter(d), b, a, c, dExp) *
             beta * ws;
      break;
    }
    case Closure::ZysermanFredsoe:
      rate = physics::zysermanFredsoeConcentration(excess, a, b, c, dExp) * beta * ws;
      break;
    case Closure::Power: rate = a * std::pow(excess / thetaC, c); break;
    case Closure::Exponential: rate = a * std::exp(std::pow(excess / thetaC * b, c)); break;
    default: break;
  }
  return std::max(Real(0), rate);
}

}  // namespace kernels
