// The approximate Riemann solver of the shallow-water edges (HLLC in the edge-normal frame).
//
// `computeHllcFlux` takes the two sides of an edge (`HllcSide`: water-surface elevation, depth,
// normal and tangential discharge and velocity, celerity) over a common reference bottom and
// returns the mass, normal-momentum and tangential-momentum flux. The pressure is carried in
// pre-balanced form, `hydrostaticPressure`(eta, zb) = g eta (0.5 eta - zb), which differs from
// 0.5 g h^2 only by a constant of the reference bottom, so a lake at rest stays at rest over a
// stepped bed. Used by the internal, wall and boundary fluxes. The outer wave speeds are the
// plane model's (physics/Riemann.h); the middle wave S* and the star states are this solver's.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"
#include "physics/Riemann.h"

namespace kernels {

// One side of an edge as the solver sees it, over the common reference bottom zf: x = zf + h,
// the depth h, the normal and tangential discharge (qn, qt), the velocity (u, v) = (qn, qt) / h
// (0 where the side is dry or its depth vanishes), the celerity c = sqrt(g h) and the wet flag
// (1 wet, 0 dry).
template <typename Real>
struct HllcSide {
  Real x, h, qn, qt, u, v, c;
  int wet;
};

template <typename Real>
PARLOOP_HOST_DEVICE inline Real hydrostaticPressure(Real eta, Real zb) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  return g * eta * (Real(0.5) * eta - zb);
}

// F: mass, normal-momentum and tangential-momentum flux in the direction of the normal.
template <typename Real>
PARLOOP_HOST_DEVICE PARLOOP_INLINE void computeHllcFlux(const HllcSide<Real>& L, const HllcSide<Real>& R, Real zf, Real* F) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real tiny = Thresholds<Real>::tiny;

  const Real xL = L.x, hL = L.h, qnL = L.qn, qtL = L.qt, uL = L.u, vL = L.v, cL = L.c;
  const Real xR = R.x, hR = R.h, qnR = R.qn, qtR = R.qt, uR = R.u, vR = R.v, cR = R.c;

  // The outer waves from the primitive-variable estimate of the star depth; a dry side's wave is
  // the dry-bed front of the other side.
  const physics::WaveSpeeds<Real> waves = physics::outerWaveSpeeds(hL, uL, cL, L.wet == 1, hR, uR, cR, R.wet == 1);
  const Real SL = waves.left, SR = waves.right;

  const Real d = hR * (uR - SR) - hL * (uL - SL);
  const Real SStar = std::fabs(d) < tiny ? Real(0) : (SL * hR * (uR - SR) - SR * hL * (uL - SL)) / d;

  const Real FL[3] = {hL * uL, g * xL * (Real(0.5) * xL - zf) + hL * uL * uL, hL * uL * vL};
  const Real FR[3] = {hR * uR, g * xR * (Real(0.5) * xR - zf) + hR * uR * uR, hR * uR * vR};

  if (SL >= 0) {
    F[0] = FL[0], F[1] = FL[1], F[2] = FL[2];
  } else if (SR <= 0) {
    F[0] = FR[0], F[1] = FR[1], F[2] = FR[2];
  } else if (SStar >= 0) {
    const Real hs = std::fabs(SL - SStar) < tiny ? Real(0) : (SL - uL) * hL / (SL - SStar);
    F[0] = FL[0] + SL * (hs + zf - xL);
    F[1] = FL[1] + SL * (hs * SStar - qnL);
    F[2] = FL[2] + SL * (hs * vL - qtL);
  } else {
    const Real hs = std::fabs(SR - SStar) < tiny ? Real(0) : (SR - uR) * hR / (SR - SStar);
    F[0] = FR[0] + SR * (hs + zf - xR);
    F[1] = FR[1] + SR * (hs * SStar - qnR);
    F[2] = FR[2] + SR * (hs * vR - qtR);
  }
}

}  // namespace kernels
