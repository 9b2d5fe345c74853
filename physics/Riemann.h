// The approximate Riemann solvers' common pieces: the outer wave speeds of the shallow-water
// problem at an edge and the HLL flux between them.
//
// `outerWaveSpeeds` takes the two sides in the edge frame (depth h, normal velocity u, celerity
// c = sqrt(g h), and whether the side is wet: each model keeps its own wet/dry rule and passes
// the result) and returns S_L and S_R from the primitive-variable estimate of the intermediate
// depth, h* = (h_L + h_R) / 2 - (u_R - u_L) (h_L + h_R) / (4 (c_L + c_R)) (h* = (h_L + h_R) / 2
// where c_L + c_R vanishes), with the two-shock factor sqrt((h* + h) h* / (2 h^2)) of a side
// below h* (0 for a side whose depth vanishes); a dry side's wave is the dry front of the other
// side, u_R - 2 c_R on the left, u_L + 2 c_L on the right.
//
// `hllFlux` is F = (S_R F_L - S_L F_R + S_L S_R (U_R - U_L)) / (S_R - S_L) of one conserved
// quantity U with the physical fluxes F_L, F_R (0 where S_R - S_L vanishes).
#pragma once

#include <cmath>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace physics {

template <typename Real>
struct WaveSpeeds {
  Real left;
  Real right;
};

// The factor of a side's celerity in its outer wave speed: a shock where h* exceeds its depth.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real shockSpeedFactor(Real hStar, Real h) {
  if (!(hStar > h)) return Real(1);
  if (h < Thresholds<Real>::tiny) return Real(0);
  return std::sqrt((hStar + h) * hStar / (Real(2) * h * h));
}

template <typename Real>
PARLOOP_HOST_DEVICE inline WaveSpeeds<Real> outerWaveSpeeds(Real hL, Real uL, Real cL, bool wetL, Real hR, Real uR,
                                                            Real cR, bool wetR) {
  const Real celerities = cL + cR;
  const Real hStar = celerities < Thresholds<Real>::tiny
                         ? Real(0.5) * (hL + hR)
                         : Real(0.5) * (hL + hR) - (uR - uL) * (hL + hR) / (Real(4) * celerities);
  WaveSpeeds<Real> s;
  s.left = wetL ? uL - cL * shockSpeedFactor(hStar, hL) : uR - Real(2) * cR;
  s.right = wetR ? uR + cR * shockSpeedFactor(hStar, hR) : uL + Real(2) * cL;
  return s;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real hllFlux(Real sl, Real sr, Real fl, Real fr, Real ul, Real ur) {
  const Real spread = sr - sl;
  if (std::fabs(spread) < Thresholds<Real>::tiny) return Real(0);
  return (sr * fl - sl * fr + sl * sr * (ur - ul)) / spread;
}

}  // namespace physics
