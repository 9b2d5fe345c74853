// The particle time step (`LagrangianTimestep`): the time a located particle needs to cross its
// cell, L / |u| with L = sqrt(4 A / sqrt(3)) the side of the equilateral triangle of the cell's
// area A. The loop takes the minimum over all particles (starting at `DTmax`);
// `particleTimeStepFromLimit` turns it into the step between two locates: CFLnumber times the
// minimum, at most ten hydraulic steps.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/particles/ParticleRows.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_LAGRANGIAN_Timestep(const int* ids, const Real* velocity, const Real* geomArea, Real* limit) {
  const int cell = ids[particle::ids::cell];
  if (!isActiveParticle(ids) || cell < 0) return;  // its candidate, 1e12, never lowers the minimum
  const Real side = std::sqrt(Real(4) * geomArea[cell] / std::sqrt(Real(3)));
  const Real u = velocity[particle::velocity::u], v = velocity[particle::velocity::v];
  *limit = std::min(*limit, side / (std::sqrt(u * u + v * v) + Thresholds<Real>::tiny));
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real particleTimeStepFromLimit(Real limit, Real hydraulicStep) {
  const Real step = limit * realParameter<Real>(model::ParameterID::CFLnumber);
  return std::min(step, Real(10) * hydraulicStep);
}

}  // namespace kernels
