// The Poleni weir: discharge per unit crest width q = (2/3) mu sqrt(2 g h^3) for the head h over
// the crest, the automatic coefficient of the ratio of head to weir height, and the submergence
// factor of a downstream level above the crest. Heads in m, discharges in m2/s.
#pragma once

#include <cmath>

#include "parloop/HostDevice.h"

namespace physics {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real poleniDischarge(Real coefficient, Real head, Real gravity) {
  return Real(0.6666666666666666) * coefficient * std::sqrt(Real(2) * gravity * head * head * head);
}

// mu of r = head / weir height: 0.611 + 0.08 r below 10, 1.135 from 10 to 20, 1.06 r^1.5 above; a
// value above 1.5 becomes 1.0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real poleniCoefficient(Real headOverHeight) {
  const Real r = headOverHeight;
  if (r >= Real(10) && r < Real(20)) return Real(1.135);
  const Real c = r >= Real(20) ? Real(1.06) * std::sqrt(r * r * r) : Real(0.611) + Real(0.08) * r;
  return c > Real(1.5) ? Real(1) : c;
}

// The factor of the submergence ratio s = (downstream - crest) / (upstream - crest), piecewise
// linear and continuous: 1 - s/3 up to 0.3, 1.05 - s/2 up to 0.5, 1.1333 - 2s/3 up to 0.8,
// 1.6667 - 4s/3 up to 0.95, 8 - 8 s above; 1 for a negative or undefined ratio.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real submergenceFactor(Real s) {
  if (s >= Real(0) && s <= Real(0.3)) return Real(1) - s / Real(3);
  if (s > Real(0.3) && s <= Real(0.5)) return Real(1.05) - s / Real(2);
  if (s > Real(0.5) && s <= Real(0.8)) return Real(1.133333333333) - (Real(2) / Real(3)) * s;
  if (s > Real(0.8) && s <= Real(0.95)) return Real(1.666666666666) - (Real(4) / Real(3)) * s;
  if (s > Real(0.95)) return Real(8) - Real(8) * s;
  return Real(1);
}

}  // namespace physics
