// Flow curvature: the curvature of the streamlines of each cell, estimated from the velocity
// of the cell and of its three neighbours, for the curvature effect on the bed-load direction.
//
// `computeVectorGradient` differentiates a two-component cell quantity component by component
// (`computeNeighbourGradient`, PlaneGradient.h).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/PlaneGradient.h"
#include "parloop/HostDevice.h"

namespace kernels {

// out = [da/dx, da/dy, db/dx, db/dy] of the field (a, b); value: the cell's (a, b);
// neighbour[k]: the neighbours' (a, b); centroid, distance, unit: per neighbour / edge.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeVectorGradient(int selector, const Real* value, const Real (*neighbour)[2],
                                                      const Real* const* centroid, const Real* const* distance,
                                                      const Real* const* unit, Real* out) {
  for (int c = 0; c < 2; ++c) {
    const Real component[3] = {neighbour[0][c], neighbour[1][c], neighbour[2][c]};
    computeNeighbourGradient(selector, value[c], component, centroid, distance, unit, out + 2 * c);
  }
}

namespace detail {

// Depth-averaged velocity, (0, 0) for a cell shallower than the dry threshold.
template <typename Real>
PARLOOP_HOST_DEVICE inline void cellVelocity(const Real* hydState, Real bottomEl, Real* velocity) {
  const Real h = hydState[0] - bottomEl;
  const Real inverseDepth =
      h < realParameter<Real>(model::ParameterID::MinWaterDepth) ? Real(0) : guardedInverse(h);
  velocity[0] = hydState[1] * inverseDepth;
  velocity[1] = hydState[2] * inverseDepth;
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_CalcCurvature(const Real* const* coordinates, const int* nrTrueNb,
                                                                const Real* const* unitCent,
                                                                const Real* const* distCent, const Real* hydState,
                                                                const Real* bottomEl,
                                                                const Real* const* neighbourHydState,
                                                                const Real* const* neighbourBottomEl, Real* flowCurv) {
  Real v[2];
  detail::cellVelocity(hydState, *bottomEl, v);
  Real neighbourV[3][2];
  for (int k = 0; k < 3; ++k) detail::cellVelocity(neighbourHydState[k], *neighbourBottomEl[k], neighbourV[k]);

  Real g[4];
  computeVectorGradient(*nrTrueNb, v, neighbourV, coordinates, distCent, unitCent, g);

  const Real L = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  *flowCurv = ((g[2] * v[0] - g[0] * v[1]) * v[0] + (g[3] * v[0] - g[1] * v[1]) * v[1]) *
              guardedInverse(L * L * L);
}

}  // namespace kernels
