// Vegetation on the banks: the logistic growth of a biomass towards a carrying capacity, and the
// carrying capacity as a function of the height of the bed above the groundwater (after Marani
// et al.: F(x) = 1 / (e^(-lambda2 x) + e^(lambda1 x)) of the height x above a reference level).
#pragma once

#include <cmath>

#include "parloop/HostDevice.h"

namespace physics {

// B after dt on the logistic curve dB/dt = rate B (1 - B / capacity) through b:
// capacity / (1 + (capacity - b) / b e^(-rate dt)); it tends to the capacity from above or
// below and never passes it. b must be positive.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real logisticGrowth(Real b, Real capacity, Real rate, Real dt) {
  return capacity / (Real(1) + (capacity - b) / b * std::exp(-rate * dt));
}

// F(x) / F(x*), the carrying capacity at the height x relative to its largest value, which F
// takes at x* = ln(lambda2 / lambda1) / (lambda1 + lambda2); 0 unless both lambdas are positive,
// and 0 where F(x) underflows.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real maraniRelativeCapacity(Real x, Real lambda1, Real lambda2) {
  if (!(lambda1 > Real(0)) || !(lambda2 > Real(0))) return Real(0);
  const Real peak = std::log(lambda2 / lambda1) / (lambda1 + lambda2);
  const Real atPeak = std::exp(-lambda2 * peak) + std::exp(lambda1 * peak);
  return atPeak / (std::exp(-lambda2 * x) + std::exp(lambda1 * x));
}

}  // namespace physics
