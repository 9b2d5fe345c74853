/*
 * Computes the coefficients of a mass flux that is linear in the depths and unit discharges of an
 * edge's two cells, or proportional to the depth of one.
 */
#include "KORVplane/hydraulics/KPDepthOnlyFlux.h"

#include "physics/Riemann.h"

#include <cmath>

namespace KorvPlane {

DepthOnlyFlux linearisedMassFlux(double flux, double length, DepthOnlySide l, DepthOnlySide r, double gravity) {
  const physics::WaveSpeeds<double> s =
      physics::outerWaveSpeeds(l.h, l.un, std::sqrt(gravity * l.h), true, r.h, r.un, std::sqrt(gravity * r.h), true);
  DepthOnlyFlux f;
  if (s.left >= 0.0) {
    f.left = length;
  } else if (s.right <= 0.0) {
    f.right = length;
  } else {
    const double spread = s.right - s.left;
    // With length 2 and speeds -1 and 3 the spread is 4, which gives left 1.5, right 0.5 and
    // diffusion 1.5.
    f.left = length * s.right / spread;
    f.right = -length * s.left / spread;
    f.diffusion = -length * s.left * s.right / spread;
  }
  f.offset = 0.0;
  // at() adds the offset, so it must be zero while the linear part is evaluated here.
  f.offset = flux - f.at(l.h, l.h * l.un, r.h, r.h * r.un);
  return f;
}

DepthOnlyFlux outflowFollowingDepth(double flux, double h) { return {0.0, 0.0, 0.0, flux / h, false}; }

}  // namespace KorvPlane
