// The turbulence closures (`TurbulClosure`, slots of `TurbulParameters` TP as ModelContracts.h
// names them) and the two cell kernels built on them:
//
//   k-epsilon (1)      nu_t = max(1e-6, min(c_mu k^2 / eps, sqrt(2 / S^2) k / 3, TP[9])) from
//                      k = hk / h, eps = heps / h (at least 1e-7 each)
//   mixing length (3)  nu_t = max(1e-6, min(lm^2 sqrt(b^2 + 2 S^2), min(TP[9], 0.1))),
//                      lm = TP[1], or 0.267 kappa h when negative, b = u* 0.167 kappa h / lm^2:
//                      without velocity gradients nu_t = 0.167 kappa u* h
//   constant (4)       nu_t = TP[0]
//   any other          nu_t = 0
//
// S^2 = Px(qx)^2 + Py(qy)^2 + (Py(qx) + Px(qy))^2 / 2 from the relaxation variables of the
// Reynolds terms (`ReyState` [1], [5], [2], [4]). The bed term: beta = 1 / `ChezyCoe` when
// `FrictionOn` and `TurbulFrictionSrc` are both 1, else 0; u* = |q| / h sqrt(beta).
//
// `kernel_TURBULENCE_CalcDiffusionTensors` gives every cell its viscous tensor `TrbVisco`
// (nu, nu, 0) and the diffusion tensors `TbTensor` of k (nu / sigma_k) and epsilon
// (nu / sigma_eps) under k-epsilon, (nu, nu, 0) for k under the other two closures.
// `kernel_TURBULENCE_ProductionDissipation` integrates the k-epsilon sources (explicit Euler,
// after Rastogi and Rodi), adds the Reynolds terms of the step to the discharges of wet cells,
// and leaves dry and boundary cells without Reynolds terms, boundary cells with k and epsilon
// floored at 1e-7.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace turbulence {

namespace tp = model::transport::turbulence::parameter;
using Closure = model::transport::turbulence::Closure;

template <typename Real>
PARLOOP_HOST_DEVICE inline Real parameter(int slot) {
  return realParameter<Real>(model::ParameterID::TurbulParameters, slot);
}

PARLOOP_HOST_DEVICE inline Closure closure() { return static_cast<Closure>(intParameter(model::ParameterID::TurbulClosure)); }

template <typename Real>
PARLOOP_HOST_DEVICE inline Real inverseDepth(Real h) {
  return h >= realParameter<Real>(model::ParameterID::MinWaterDepth) ? Real(1) / h : Real(0);
}

// S^2 of the Reynolds state.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real strainSquared(const Real* rey) {
  const Real shear = rey[2] + rey[4];
  return rey[1] * rey[1] + rey[5] * rey[5] + Real(0.5) * shear * shear;
}

// The smallest k and epsilon the closure works with, and the smallest viscosity it gives (as
// functions: std::max takes them by reference, which device code cannot do with host constants).
template <typename Real>
PARLOOP_HOST_DEVICE constexpr Real floorValue() { return Real(1e-7); }
template <typename Real>
PARLOOP_HOST_DEVICE constexpr Real minViscosity() { return Real(1e-6); }

// beta: 1 / ChezyCoe of the cell, 0 without the bed term (chezy null).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real bedFactor(const Real* chezy) {
  return chezy != nullptr ? guardedInverse(*chezy) : Real(0);
}

}  // namespace turbulence

template <typename Real>
PARLOOP_HOST_DEVICE inline Real computeEddyViscosityKEpsilon(Real h, const Real* trb, const Real* rey) {
  using namespace turbulence;
  const Real ih = inverseDepth(h);
  const Real k = std::max(floorValue<Real>(), ih * trb[0]);
  const Real eps = std::max(floorValue<Real>(), ih * trb[3]);
  const Real s2 = strainSquared(rey);
  const Real strainBound = s2 > 0 ? std::sqrt(Real(2) / s2) * k / Real(3) : std::numeric_limits<Real>::infinity();
  const Real nu = std::min({parameter<Real>(tp::cMu) * k * k / eps, strainBound, parameter<Real>(tp::maxViscosity)});
  return std::max(minViscosity<Real>(), nu);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real computeEddyViscosityAlgebraic(Real beta, Real h, const Real* hyd, const Real* rey) {
  using namespace turbulence;
  const Real kappa = parameter<Real>(tp::karman);
  const Real lm = parameter<Real>(tp::lengthScale) < 0 ? Real(0.267) * kappa * h : parameter<Real>(tp::lengthScale);
  const Real lm2 = lm * lm;
  const Real uStar = std::sqrt(hyd[1] * hyd[1] + hyd[2] * hyd[2]) * inverseDepth(h) * std::sqrt(beta);
  const Real b = uStar * (kappa * Real(0.167)) * h * guardedInverse(lm2);
  const Real nu = std::min(lm2 * std::sqrt(b * b + Real(2) * strainSquared(rey)),
                           std::min(parameter<Real>(tp::maxViscosity), Real(0.1)));
  return std::max(minViscosity<Real>(), nu);
}

// One explicit step of the depth-averaged k and epsilon; writes TrbState [0], [3] and ReyState
// [7] and returns the new h epsilon. The epsilon equation takes the sum of the two individually
// capped productions, and the k and epsilon before the step.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real integrateKEpsilonSources(Real dt, Real nu, Real beta, const Real* hyd, Real z, Real* trb, Real* rey) {
  using namespace turbulence;
  const Real h = hyd[0] - z;
  const Real ih = inverseDepth(h);
  const Real k = std::max(floorValue<Real>(), ih * trb[0]);
  const Real eps = std::max(floorValue<Real>(), ih * trb[3]);
  const Real sqrtBeta = std::sqrt(beta);
  const Real uStar = std::sqrt(hyd[1] * hyd[1] + hyd[2] * hyd[2]) * ih * sqrtBeta;
  const Real cH = guardedInverse(sqrtBeta);
  const Real limit = parameter<Real>(tp::maxProduction) * eps;
  const Real shearProduction = std::min(Real(2) * nu * strainSquared(rey), limit);
  const Real bedProduction = std::min(cH * parameter<Real>(tp::cK) * uStar * uStar * uStar * ih, limit);
  const Real production = std::min(shearProduction + bedProduction, limit);
  trb[0] = std::max(floorValue<Real>() * h, trb[0] + dt * h * (production - eps));
  const Real beta75 = std::pow(beta, Real(0.75));
  const Real epsBed = std::sqrt(parameter<Real>(tp::cMu)) * parameter<Real>(tp::cEps3) * parameter<Real>(tp::cEps2) *
                      uStar * uStar * uStar * uStar * ih * ih * guardedInverse(beta75);
  const Real epsChange = epsBed + parameter<Real>(tp::cEps1) * eps * (shearProduction + bedProduction) / k -
                         parameter<Real>(tp::cEps2) * eps * eps / k;
  trb[3] = std::max(floorValue<Real>() * h, trb[3] + dt * h * epsChange);
  rey[7] = h * (production - eps);
  return trb[3];
}

// chezy: absent (null) without the bed term.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TURBULENCE_CalcDiffusionTensors(Real* trbVisco, Real* tbTensor, const Real* rey, const Real* trb,
                                                                       const Real* chezy, const Real* bottomEl, const Real* hyd) {
  using namespace turbulence;
  const Real h = hyd[0] - *bottomEl;
  const Real maxViscosity = parameter<Real>(tp::maxViscosity);
  Real nu = 0;
  switch (closure()) {
    case Closure::KEpsilon: {
      nu = std::min(computeEddyViscosityKEpsilon(h, trb, rey), maxViscosity);
      const Real kDiffusivity = nu * guardedInverse(parameter<Real>(tp::sigmaK));
      const Real epsDiffusivity = nu * guardedInverse(parameter<Real>(tp::sigmaEps));
      tbTensor[0] = tbTensor[1] = kDiffusivity;
      tbTensor[3] = tbTensor[4] = epsDiffusivity;
      tbTensor[2] = tbTensor[5] = Real(0);
      break;
    }
    case Closure::MixingLength:
      nu = std::min(computeEddyViscosityAlgebraic(bedFactor(chezy), h, hyd, rey), maxViscosity);
      computeDispersionTensor(nu, nu, hyd[1], hyd[2], tbTensor);
      break;
    case Closure::Constant:
      nu = parameter<Real>(tp::viscosity);
      computeDispersionTensor(nu, nu, hyd[1], hyd[2], tbTensor);
      break;
    default: break;
  }
  trbVisco[0] = trbVisco[1] = std::min(nu, maxViscosity);
  trbVisco[2] = Real(0);
}

// neighbours: `NrTrueNb` (3 for an inner cell); chezy: absent (null) without the bed term.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TURBULENCE_ProductionDissipation(const int* neighbours, Real* rey, Real* trb, Real* hyd,
                                                                        const Real* trbVisco, const Real* chezy, const Real* bottomEl,
                                                                        const int* isWetted, const Real* dt) {
  using namespace turbulence;
  const Real h = hyd[0] - *bottomEl;
  if (closure() == Closure::KEpsilon) {
    const Real nu = computeEddyViscosityKEpsilon(h, trb, rey);
    integrateKEpsilonSources(*dt, nu, bedFactor(chezy), hyd, *bottomEl, trb, rey);
  }
  if (*isWetted != 0) {
    hyd[1] += rey[0] * *dt;
    hyd[2] += rey[3] * *dt;
    rey[6] = Real(0.5) * (trbVisco[0] + trbVisco[1]);
  }
  if (*isWetted == 0 || *neighbours != 3) fillValues(rey, 8, Real(0));
  if (*neighbours != 3) {
    trb[0] = std::max(floorValue<Real>() * h, trb[0]);
    trb[3] = std::max(floorValue<Real>() * h, trb[3]);
  }
}

}  // namespace kernels
