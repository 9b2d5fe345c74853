// The rows of one particle as the particle kernels share them (`LagIds`, `LagPosi`, `LagVelo`,
// `LagAge`; record positions in ModelContracts.h, namespace model::particles), and parking: a
// particle that is inactive, lies in no cell or in a dry cell leaves the simulation. It keeps its
// slot, with the parked id and age, no velocity, and a position one unit below and left of the
// search grid's origin (`QtreeDefinition` slots 1 and 2), outside every cell.
#pragma once

#include "kernels/Parameters.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace particle = model::particles;

PARLOOP_HOST_DEVICE inline bool isActiveParticle(const int* ids) { return ids[particle::ids::marker] == particle::Active; }

// Parks the particle; its cell index stays as it is (the locate kernel clears it).
template <typename Real>
PARLOOP_HOST_DEVICE inline void parkParticle(Real* position, Real* velocity, Real* age, int* ids) {
  using model::ParameterID;
  namespace grid = particle::quadTreeDefinition;
  position[0] = realParameter<Real>(ParameterID::QtreeDefinition, grid::originX) - Real(1);
  position[1] = realParameter<Real>(ParameterID::QtreeDefinition, grid::originY) - Real(1);
  position[2] = Real(0);
  for (int k = 0; k < 5; ++k) velocity[k] = Real(0);
  *age = static_cast<Real>(particle::parkedAge);
  ids[particle::ids::id] = particle::parkedId;
  ids[particle::ids::marker] = particle::Parked;
}

}  // namespace kernels
