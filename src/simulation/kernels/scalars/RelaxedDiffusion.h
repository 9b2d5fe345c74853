// Relaxed diffusion: the edge fluxes shared by every diffused quantity of the model (tracers,
// suspended load, k and epsilon, the Reynolds terms, the water temperature).
//
// A species is three values per cell: its depth-integrated amount U and two relaxation
// variables (Px, Py) that relax towards the gradient of U within the relaxation time tau.
// Diffusion with the tensor K (Kxx, Kyy, Kxy) then becomes a hyperbolic system, and one
// Riemann-type formula (`computeRelaxedDiffusionFlux`) gives the flux of U and of Px, Py across
// an edge from the two cells' states and tensors, each side weighted by a depth (1 for unit
// weights). With unit weights and the isotropic diffusivity nu on both sides the flux of U is
// -1/2 nu n.(PL + PR) - 1/2 sqrt(nu / tau) (UR - UL), and the value at the edge
// 1/2 (UL + UR) + 1/2 sqrt(nu tau) n.(PR - PL), which the relaxation fluxes carry as
// -n value / tau.
//
// `computeScalarEdgeFluxes` is the whole flux of one family of species on an internal edge:
// upwind advection by the edge's water flux plus relaxed diffusion with unit weights;
// `computeWallRelaxationFlux` the flux of a wall.
// `computeDispersionTensor` builds a tensor from a coefficient along a flow and one across it.
//
// Fluxes are per unit edge length, positive from the edge's left to its right cell.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "parloop/HostDevice.h"

namespace kernels {

// Below this the denominator of the flux counts as zero (a zero tensor on one side): nothing
// diffuses across the edge. It is a product of tensors, depths and the relaxation time, without
// cancellation, so the one threshold serves both precisions.
template <typename Real>
inline constexpr Real relaxedDiffusionFloor = Real(1e-12);

// n . K n of the tensor (Kxx, Kyy, Kxy).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real normalDiffusivity(const Real* K, const Real* n) {
  return K[0] * n[0] * n[0] + Real(2) * K[2] * n[0] * n[1] + K[1] * n[1] * n[1];
}

// S = (U, Px, Py) and K of the left (L) and right (R) cell; hL, hR their weights. Subtracts the
// flux of U from F[0] (which may hold an advective flux) and overwrites F[1], F[2].
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeRelaxedDiffusionFlux(Real hL, Real hR, Real tau, const Real* n, const Real* SL, const Real* SR,
                                                            const Real* KL, const Real* KR, Real* F) {
  const Real kLx = KL[0] * n[0] + KL[2] * n[1], kLy = KL[2] * n[0] + KL[1] * n[1];
  const Real kRx = KR[0] * n[0] + KR[2] * n[1], kRy = KR[2] * n[0] + KR[1] * n[1];
  const Real sL = kLx * n[0] + kLy * n[1];
  const Real sR = kRx * n[0] + kRy * n[1];
  // Round-off of a tensor without diffusion across the flow can leave s a hair below zero.
  const Real aL = hL * std::sqrt(std::fmax(tau * sL, Real(0)));
  const Real aR = hR * std::sqrt(std::fmax(tau * sR, Real(0)));
  const Real delta = sL * aR * hL * hL + sR * aL * hR * hR;
  const Real w = std::fabs(delta) >= relaxedDiffusionFloor<Real> ? Real(1) / delta : Real(0);
  const Real gL = kLx * SL[1] + kLy * SL[2];
  const Real gR = kRx * SR[1] + kRy * SR[2];
  F[0] -= hL * w * (sL * hL * hR * (aR * gR + sR * SR[0]) + sR * hR * hR * (aL * gL - sL * SL[0]));
  const Real value = w * (hL * aR * sL * SL[0] + hR * aL * sR * SR[0] + aL * aR * (hR * gR - hL * gL));
  const Real invTau = hL < Thresholds<Real>::tiny ? Real(0) : guardedInverse(tau);
  F[1] = -n[0] * value * invTau;
  F[2] = -n[1] * value * invTau;
}

// A wall on which the species shows `value`: no amount crosses, and the relaxation fluxes carry
// -n value / tau (invTau = 1 / tau, 0 without relaxation).
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeWallRelaxationFlux(Real value, Real invTau, const Real* n, Real* F) {
  F[0] = Real(0);
  F[1] = -n[0] * value * invTau;
  F[2] = -n[1] * value * invTau;
}

// One internal edge, `count` species of 3 values each. advect, diffuse: switches; wetL, wetR:
// `IsWetted`; hydL, hydR: `HydState` (H, qx, qy); zL, zR: `BottomEl`; waterFlux: the edge's
// `FluxesHy` (only [0], the water flux); KL, KR, SL, SR: the species' tensors and states.
// Overwrites the count flux triples of F.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeScalarEdgeFluxes(int advect, int diffuse, int count, int wetL, int wetR, Real tau, const Real* n,
                                                        const Real* hydL, const Real* hydR, Real zL, Real zR, const Real* waterFlux,
                                                        const Real* KL, const Real* KR, const Real* SL, const Real* SR, Real* F) {
  const Real v = waterFlux[0];
  const Real upwindInverseDepth = v > 0 ? guardedInverse(hydL[0] - zL) : guardedInverse(hydR[0] - zR);
  const Real higherBed = std::fmax(zL, zR);
  const bool diffusive = diffuse != 0 && wetL != 0 && wetR != 0 && hydL[0] >= higherBed && hydR[0] >= higherBed;
  for (int i = 0; i < count; ++i) {
    Real* f = F + 3 * i;
    f[0] = f[1] = f[2] = Real(0);
    if (advect != 0 && v != 0) f[0] = v * (v > 0 ? SL[3 * i] : SR[3 * i]) * upwindInverseDepth;
    if (diffusive) {
      computeRelaxedDiffusionFlux(Real(1), Real(1), tau, n, SL + 3 * i, SR + 3 * i, KL + 3 * i, KR + 3 * i, f);
    }
  }
}

// (Kxx, Kyy, Kxy) with `along` in the direction of (qx, qy) and `across` normal to it; without
// flow (|q| below the threshold) the mean of the two on the diagonal.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeDispersionTensor(Real along, Real across, Real qx, Real qy, Real* K) {
  const Real magnitude = std::sqrt(qx * qx + qy * qy);
  if (magnitude < Thresholds<Real>::tiny) {
    K[0] = K[1] = Real(0.5) * (along + across);
    K[2] = Real(0);
    return;
  }
  const Real cx = qx / magnitude, cy = qy / magnitude;
  K[0] = along * cx * cx + across * cy * cy;
  K[1] = along * cy * cy + across * cx * cx;
  K[2] = (along - across) * cx * cy;
}

}  // namespace kernels
