// The exchange of the suspended load with the bed, per wet cell (`kernel_SUSPENDED_
// DepositionSuspension`), and the fixed-bed correction after it (`kernel_SUSPENDED_
// FixedBedCorrection`). `SusState` holds [0] the suspended volume per area S = h c, [3] the
// Shields parameter, [4] the entrainment and [5] the deposition rate of the last exchange (m/s)
// and [6] the bed change the exchange has made.
//
// Exchange, with h the depth, U = |q| / h, c = S / h (both 0 below `MinWaterDepth`), the shear
// velocity u* = U / sqrt(`ChezySus`) and the settling velocity ws (Settling.h):
//   suspension factor p of u* / ws: 0 up to 0.463, max(0, 0.325 ln(u* / ws) + 0.25) up to
//                     10.05, then 1 (physics/Suspension.h)
//   entrainment       E = p times the resuspension rate
//   adaptation alpha  lin (1): (0.55 ln(ws / (0.41 u*)) + 3.25) n; xu (2): ((E0 - theta) / E0)^o n
//                     with E0 = theta_c + m ws h c / (rho_s d U p'); none: 0
//   deposition        D = alpha ws c where positive, when `SusloadClosures` [2] is 3, else 0
//   net deposit       X = (D - E) dt, at most S, and with a fixed bed at least
//                     (z_fix - z)(1 - porosity): erosion stops at the fixed bed
// S loses X, the bed rises by X / (1 - porosity) under a water surface that stays; a cell whose
// depth was below `MinWaterDepth` ends dry and at rest. In perfectly still water lin's logarithm
// has no argument: nothing settles. Once the morphology has started the bed layers follow the
// bed (BedUpdate.h), the first grain class, which is the suspended one, gaining what settles.
//
// Correction, per fixed-bed cell whose bed lies below its fixed bed by diff > 0: the bed returns
// to the fixed bed, the grains come from the water column (S loses (1 - porosity) diff) and the
// correction counts into the bed change [6].
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/morphology/BedUpdate.h"
#include "kernels/suspended/Settling.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"
#include "physics/Suspension.h"

namespace kernels {

namespace suspended {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real suspensionFactor(Real uStar, Real ws) {
  return physics::vanRijnSuspensionFactor(uStar * guardedInverse(ws));
}

// The adaptation coefficient alpha; -infinity where lin's logarithm has no argument.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real adaptationCoefficient(Real uStar, Real ws, Real theta, Real h, Real c, Real U) {
  using Closure = model::transport::suspended::AdaptationClosure;
  namespace slot = model::transport::suspended::depositionParameter;
  const auto constant = [](int s) { return realParameter<Real>(model::ParameterID::SusloadDepoParams, s); };
  switch (static_cast<Closure>(closure(model::transport::suspended::closureSlot::adaptation))) {
    case Closure::Lin: {
      const Real ratio = ws * guardedInverse(Real(0.41) * uStar);
      if (!(ratio > 0)) return -std::numeric_limits<Real>::infinity();
      return physics::linAdaptationCoefficient(ratio) * constant(slot::n);
    }
    case Closure::Xu: {
      const Real density = realParameter<Real>(model::ParameterID::SedimentDensity);
      const Real threshold = constant(slot::criticalShields) +
                             constant(slot::m) * ws * h * c *
                                 guardedInverse(density * diameter<Real>() * U * constant(slot::p));
      return std::pow(std::max(Real(0), threshold - theta) * guardedInverse(threshold), constant(slot::o)) *
             constant(slot::n);
    }
    default: return Real(0);
  }
}

}  // namespace suspended

// The exchange of one cell. fixedBed: the cell's fixed-bed level (noFixedBed without one),
// absent (null) in a model without fixed bed.
template <typename Real>
PARLOOP_HOST_DEVICE inline void exchangeCellWithBed(Real* susState, Real* bottomEl, Real* hydState, int* isWetted, const Real* fixedBed,
                                                    const Real* chezySus, const Real* ws, const Real* dt) {
  if (*isWetted == 0) return;
  using P = model::ParameterID;
  const Real minDepth = realParameter<Real>(P::MinWaterDepth);
  const Real z = *bottomEl;
  const Real h = hydState[0] - z;
  const Real ih = h < minDepth ? Real(0) : Real(1) / h;
  const Real U = std::sqrt(hydState[1] * hydState[1] + hydState[2] * hydState[2]) * ih;
  const Real c = susState[0] * ih;
  const Real uStar = U * std::sqrt(guardedInverse(*chezySus));
  const Real theta = suspended::shieldsParameter(uStar);
  const Real E = suspended::suspensionFactor(uStar, *ws) * computeResuspensionRate(h, uStar, *ws);
  const Real alpha = suspended::adaptationCoefficient(uStar, *ws, theta, h, c, U);
  const bool deposits = suspended::closure(model::transport::suspended::closureSlot::deposition) ==
                        static_cast<int>(model::transport::suspended::DepositionClosure::AdaptedSettling);
  const Real D = deposits && alpha > 0 ? alpha * *ws * c : Real(0);
  susState[3] = theta;
  susState[4] = E;
  susState[5] = D;

  const Real porosity = realParameter<Real>(P::BedPorosity);
  const Real lowest = fixedBed != nullptr && *fixedBed != noFixedBed<Real>()
                          ? (*fixedBed - z) * (Real(1) - porosity)
                          : Real(-1e12);
  const Real X = std::max(lowest, std::min((D - E) * *dt, susState[0]));
  const Real dz = X * realParameter<Real>(P::InvBedPorosity);
  susState[0] -= X;
  susState[6] += dz;
  *bottomEl = z + dz;
  if (h < minDepth) {
    *isWetted = 0;
    hydState[0] = *bottomEl + std::max(Real(1e-12), h);
    hydState[1] = hydState[2] = Real(0);
  }
}

// The exchange of a cell and, once the morphology has started (acLThick not null), its bed layers:
// the suspended grain is the first class, which the bed gains or loses.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SUSPENDED_DepositionSuspension(Real* susState, Real* bottomEl, Real* hydState, int* isWetted,
                                                                      const Real* fixedBed, const Real* chezySus, const Real* ws,
                                                                      const Real* dt, Real* acLThick, Real* subLayEl, int* subLayId,
                                                                      Real* active1, Real* active2, Real* active3, Real* active4,
                                                                      Real* sublayer01, Real* sublayer02, Real* sublayer03,
                                                                      Real* sublayer04, Real* sublayer11, Real* sublayer12,
                                                                      Real* sublayer13, Real* sublayer14) {
  const Real oldBed = *bottomEl;
  exchangeCellWithBed(susState, bottomEl, hydState, isWetted, fixedBed, chezySus, ws, dt);
  if (acLThick == nullptr || *bottomEl == oldBed) return;
  Real loss[maxGrainClasses] = {};
  loss[0] = oldBed - *bottomEl;
  const BedLayerGroups<Real> groups{{active1, active2, active3, active4},
                                    {sublayer01, sublayer02, sublayer03, sublayer04},
                                    {sublayer11, sublayer12, sublayer13, sublayer14}};
  moveCellLayers(*bottomEl, oldBed, loss, acLThick, subLayEl, subLayId, groups);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SUSPENDED_FixedBedCorrection(Real* bottomEl, Real* susState, const Real* fixBedEl) {
  const Real diff = *fixBedEl - *bottomEl;
  if (!(diff > 0)) return;
  *bottomEl = *fixBedEl;
  susState[0] -= (Real(1) - realParameter<Real>(model::ParameterID::BedPorosity)) * diff;
  susState[6] += diff;
}

}  // namespace kernels
