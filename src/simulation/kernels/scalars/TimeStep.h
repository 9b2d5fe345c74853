// Body of `kernel_SCALARS_TimeStep` on the internal scalar edges (`EdgesSCL`): the stable step
// of the shared scalar scheme.
//
// Each side s of an edge has its normal velocity u = |n.q| / h (0 below `MinWaterDepth`) and the
// largest speed of its relaxation systems, lambda = max over every active scalar of
// sqrt(4 d / tau + u^2), d = n.K n (suspended: SuTensor; k-epsilon: TbTensor, NumTurbul
// scalars; turbulence: TrbVisco as one tensor; tracers: TrTensor, NumTracers scalars). A speed
// that is not a number (tau of 0) counts for nothing. A wet side moves at
// max((lambda + u) / 2, sqrt(g h) + u), a dry one does not limit; the edge offers
// min(CharSize[0] / speed_L, CharSize[1] / speed_R) to the minimum the loop reduces.
// The launch function turns that minimum into the domain's step (kernels/TimeStepRule.h).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// lambda raised to the characteristic speed of each of count tensors with one relaxation time;
// NaN is ignored. The speed grows with d, so the largest d gives the largest speed.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real relaxationSpeed(Real lambda, const Real* tensors, int count, Real tau, const Real* n, Real u) {
  if (count < 1) return lambda;
  Real d = normalDiffusivity(tensors, n);
  for (int i = 1; i < count; ++i) d = std::max(d, normalDiffusivity(tensors + 3 * i, n));
  const Real speed = std::sqrt((Real(4) * d + tau * u * u) * tau) / tau;
  return speed > lambda ? speed : lambda;
}

// The tensors of one side, each null when its family is not active.
template <typename Real>
struct SideTensors {
  const Real* suspended;
  const Real* kEpsilon;
  const Real* viscosity;
  const Real* tracers;
};

template <typename Real>
PARLOOP_HOST_DEVICE inline Real scalarSideSpeed(const ScalarFlags& flags, const Real* n, int isWetted, const Real* hydState, Real bottomEl,
                                                const SideTensors<Real>& K) {
  if (isWetted != 1) return Thresholds<Real>::tiny;
  const Real h = std::max(hydState[0] - bottomEl, Real(0));
  const Real qn = std::fabs(n[0] * hydState[1] + n[1] * hydState[2]);
  const Real u = h < realParameter<Real>(model::ParameterID::MinWaterDepth) ? Real(0) : qn / h;
  Real lambda = Thresholds<Real>::tiny;
  if (flags.suspended == 1) {
    const ScalarFamily<Real> f = suspendedFamily<Real>();
    lambda = relaxationSpeed(lambda, K.suspended, f.count, f.relaxation, n, u);
  }
  if (flags.kEpsilon == 1) {
    const ScalarFamily<Real> f = kEpsilonFamily<Real>();
    lambda = relaxationSpeed(lambda, K.kEpsilon, f.count, f.relaxation, n, u);
  }
  if (flags.turbulence == 1) {
    lambda = relaxationSpeed(lambda, K.viscosity, 1, reynoldsFamily<Real>().relaxation, n, u);
  }
  if (flags.tracers == 1) {
    const ScalarFamily<Real> f = tracerFamily<Real>();
    lambda = relaxationSpeed(lambda, K.tracers, f.count, f.relaxation, n, u);
  }
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  return std::max((lambda + u) / Real(2), std::sqrt(g * h) + u + Thresholds<Real>::tiny);
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SCALARS_TimeStep(const int* suspended, const int* turbulence, const int* kEpsilon,
                                                        const int* tracers, const Real* normal, const Real* charSize, const int* wetL,
                                                        const int* wetR, const Real* hydL, const Real* hydR, const Real* zL,
                                                        const Real* zR, const Real* suTensorL, const Real* suTensorR,
                                                        const Real* tbTensorL, const Real* tbTensorR, const Real* trbViscoL,
                                                        const Real* trbViscoR, const Real* trTensorL, const Real* trTensorR,
                                                        Real* limit) {
  const ScalarFlags flags{*suspended, *turbulence, *kEpsilon, *tracers};
  const Real speedL =
      detail::scalarSideSpeed(flags, normal, *wetL, hydL, *zL, {suTensorL, tbTensorL, trbViscoL, trTensorL});
  const Real speedR =
      detail::scalarSideSpeed(flags, normal, *wetR, hydR, *zR, {suTensorR, tbTensorR, trbViscoR, trTensorR});
  *limit = std::min(*limit, std::min(charSize[0] / speedL, charSize[1] / speedR));
}

}  // namespace kernels
