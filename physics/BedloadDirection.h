// The turning of the bed load in a river bend, away from the depth-averaged flow towards the
// inner bank by the secondary flow: tan(delta) = alpha h / R (Engelund), with h the depth and R
// the bend radius, positive for a bend to the left (the bed load turns counter-clockwise);
// passed as the curvature 1 / R, so that a straight course is 0.
//
// The factor alpha of the secondary flow, when it follows the friction:
// alpha = 2 / kappa^2 (1 - sqrt(g) prefactor / (kappa C)) = 2 / kappa^2 (1 - prefactor / (kappa
// c_f)), with kappa = 0.4 and c_f = C / sqrt(g) the dimensionless Chezy factor; 0 for c_f equal
// to prefactor / kappa, and towards 12.5 for a smooth bed.
#pragma once

#include "parloop/HostDevice.h"

namespace physics {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real bendDeviation(Real depth, Real alpha, Real curvature) {
  return depth * alpha * curvature;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real secondaryFlowFactor(Real prefactor, Real chezyFactor) {
  const Real kappa = Real(0.4);
  return (Real(2) / (kappa * kappa)) * (Real(1) - prefactor / (kappa * chezyFactor));
}

}  // namespace physics
