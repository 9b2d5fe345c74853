// The sluice gate (Torricelli): discharge per unit gate width q = mu a sqrt(2 g h) through the
// opening a (sill to the gate's lower edge) under the depth h of the water upstream over the sill,
// with the gate coefficient mu of the contraction psi of the jet: psi / sqrt(1 + psi a / h) in
// free outflow; reduced where the tailwater drowns the jet. Depths and openings in m,
// discharges in m2/s.
#pragma once

#include <cmath>

#include "parloop/HostDevice.h"

namespace physics {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real gateDischarge(Real coefficient, Real opening, Real head, Real gravity) {
  return coefficient * opening * std::sqrt(Real(2) * gravity * head);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real freeGateCoefficient(Real contraction, Real opening, Real head) {
  return contraction / std::sqrt(Real(1) + contraction * opening / head);
}

// The coefficient with the tailwater depth hd over the downstream bed: with r = psi a / h, the
// jet is drowned once hd / a exceeds the depth its jump reaches,
// (sqrt(16 h / (psi (1 + r) a) + 1) - 1) psi / 2, and then lets through
// mu = psi sqrt(m - sqrt((hd / h)^2 + m^2 - 1)), m = 1 - 2 r (1 - psi a / hd); a drowned mu of
// 0.01 or less, or none (no tailwater), counts as free outflow.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real gateCoefficient(Real contraction, Real opening, Real head, Real tailwater) {
  const Real psi = contraction;
  const Real r = psi * opening / head;
  const Real m = Real(1) - (Real(1) - psi * opening / tailwater) * Real(2) * r;
  const Real drowned = psi * std::sqrt(m - std::sqrt((tailwater / head) * (tailwater / head) + m * m - Real(1)));
  const Real jump = (std::sqrt(Real(16) * head / (psi * (Real(1) + r) * opening) + Real(1)) - Real(1)) * psi / Real(2);
  // A coefficient that is not a number fails both comparisons.
  return tailwater / opening > jump && drowned > Real(0.01) ? drowned : freeGateCoefficient(psi, opening, head);
}

}  // namespace physics
