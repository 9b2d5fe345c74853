// The approximate Riemann solver of the shallow-water edges (HLLC in the edge-normal frame).
//
// `computeHllcFlux` takes the two sides of an edge as (water-surface elevation, normal and
// tangential discharge) over a common reference bottom and returns the mass, normal-momentum
// and tangential-momentum flux. The pressure is carried in pre-balanced form,
// `hydrostaticPressure`(eta, zb) = g eta (0.5 eta - zb), which differs from 0.5 g h^2 only by a
// constant of the reference bottom, so a lake at rest stays at rest over a stepped bed. Used
// by the internal, wall and boundary fluxes.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real hydrostaticPressure(Real eta, Real zb) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  return g * eta * (Real(0.5) * eta - zb);
}

// UL, UR: (x, qn, qt) with x = zf + depth; wL, wR: 1 wet, 0 dry; zf: the reference bottom.
// F: mass, normal-momentum and tangential-momentum flux in the direction of the normal.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeHllcFlux(const Real* UL, Real hL, int wL, const Real* UR, Real hR, int wR,
                                                Real zf, Real* F) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real tiny = Thresholds<Real>::tiny;

  const Real xL = UL[0], qnL = UL[1], qtL = UL[2];
  const Real xR = UR[0], qnR = UR[1], qtR = UR[2];

  // A dry side carries no velocity; the guard also covers a wet flag on a vanishing depth.
  const Real iL = wL == 1 ? guardedInverse(hL) : Real(0);
  const Real iR = wR == 1 ? guardedInverse(hR) : Real(0);
  const Real uL = iL * qnL, vL = iL * qtL;
  const Real uR = iR * qnR, vR = iR * qtR;

  const Real cL = std::sqrt(g * hL);
  const Real cR = std::sqrt(g * hR);

  // Primitive-variable estimate of the star depth.
  const Real k = cL + cR < tiny ? Real(0) : Real(1) / (cL + cR);
  const Real hStar = Real(0.5) * (hL + hR) - Real(0.25) * (uR - uL) * (hL + hR) * k;

  // Two-rarefaction / two-shock factors; dry sides get the dry-bed front speeds.
  const Real fL = hL >= hStar ? Real(1) : std::sqrt(Real(0.5) * hStar * (hStar + hL) * iL * iL);
  const Real fR = hR >= hStar ? Real(1) : std::sqrt(Real(0.5) * hStar * (hStar + hR) * iR * iR);
  const Real SL = wL == 1 ? uL - cL * fL : uR - Real(2) * cR;
  const Real SR = wR == 1 ? uR + cR * fR : uL + Real(2) * cL;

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
