// Body of `kernel_TURBULENCE_ReynoldsFluxes` on the internal edges of the scalar scheme
// (`EdgesSCL`): the diffusive fluxes of the discharges qx and qy under the eddy viscosity, in
// relaxation form (RelaxedDiffusion.h), written to `FluxesRe` (qx triple, qy triple). The scalar
// update turns them into the momentum sources `ReyState` [0] and [3].
//
// The flux of a discharge uses the two cells' viscous tensors `TrbVisco`; its relaxation
// variables (the discharge gradients) relax with the isotropic maximum viscosity
// (`TurbulParameters` [9]) on both sides. Nothing crosses an edge with a dry cell or with a water
// surface below the higher bed.
#pragma once

#include <algorithm>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void computeReynoldsFluxes(Real tau, const Real* n, int wetL, int wetR, const Real* hydL, const Real* hydR,
                                                      Real zL, Real zR, const Real* reyL, const Real* reyR, const Real* viscoL,
                                                      const Real* viscoR, Real* F) {
  fillValues(F, 6, Real(0));
  const Real higherBed = std::max(zL, zR);
  if (wetL == 0 || wetR == 0 || hydL[0] < higherBed || hydR[0] < higherBed) return;
  const Real nuMax =
      realParameter<Real>(model::ParameterID::TurbulParameters, model::transport::turbulence::parameter::maxViscosity);
  const Real maxTensor[3] = {nuMax, nuMax, Real(0)};
  for (int d = 0; d < 2; ++d) {  // qx, then qy
    const Real SL[3] = {hydL[1 + d], reyL[3 * d + 1], reyL[3 * d + 2]};
    const Real SR[3] = {hydR[1 + d], reyR[3 * d + 1], reyR[3 * d + 2]};
    Real* f = F + 3 * d;
    computeRelaxedDiffusionFlux(Real(1), Real(1), tau, n, SL, SR, viscoL, viscoR, f);
    Real relaxed[3] = {};
    computeRelaxedDiffusionFlux(Real(1), Real(1), tau, n, SL, SR, maxTensor, maxTensor, relaxed);
    f[1] = relaxed[1];
    f[2] = relaxed[2];
  }
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TURBULENCE_ReynoldsFluxes(Real* fluxesRe, const Real* reyL, const Real* reyR, const Real* viscoL,
                                                                 const Real* viscoR, const Real* zL, const Real* zR, const Real* hydL,
                                                                 const Real* hydR, const int* wetL, const int* wetR, const Real* n) {
  computeReynoldsFluxes(realParameter<Real>(model::ParameterID::TurbulRelaxPar), n, *wetL, *wetR, hydL, hydR, *zL, *zR,
                        reyL, reyR, viscoL, viscoR, fluxesRe);
}

}  // namespace kernels
