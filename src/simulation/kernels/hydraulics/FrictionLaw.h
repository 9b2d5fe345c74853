// The roughness closures of the bed friction.
//
// `frictionChezyFactor`(h, k) maps a water depth and a cell's roughness value to the
// dimensionless squared Chezy factor c^2 (c = u / u*, physics/Friction.h) under the closure
// selected by the parameter `FrictionType`: 1 Manning (k = n), 2 Strickler (both at a depth of at
// least MinWaterDepth), 3 Chezy from a roughness height ks (Keulegan's law), 4 Bezzola from a
// roughness height zR. The loader refuses any other type
// (`isKnownFrictionType`), so a body never runs with one; if it did, the failed condition is
// reported rather than a made-up friction.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "KorvException.h"
#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"
#include "physics/Friction.h"

namespace kernels {

enum class FrictionType : int { Manning = 1, Strickler = 2, ChezyRoughness = 3, Bezzola = 4 };

PARLOOP_HOST_DEVICE inline bool isKnownFrictionType(int type) {
  return type >= static_cast<int>(FrictionType::Manning) &&
         type <= static_cast<int>(FrictionType::Bezzola);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real frictionChezyFactor(Real h, Real k) {
  using model::ParameterID;
  const int type = intParameter(ParameterID::FrictionType);
#ifndef __CUDA_ARCH__  // the load refuses unknown types; device code cannot throw
  KORV_ASSERT(isKnownFrictionType(type), "kernels/hydraulics/FrictionLaw", "unknown friction type " + std::to_string(type));
#endif

  Real c = 0;
  switch (static_cast<FrictionType>(type)) {
    case FrictionType::Manning:
    case FrictionType::Strickler: {
      const Real depth = std::max(h, realParameter<Real>(ParameterID::MinWaterDepth));
      const Real sqrtG = std::sqrt(realParameter<Real>(ParameterID::Gravity));
      c = type == static_cast<int>(FrictionType::Manning) ? physics::manningConveyance(k, depth, sqrtG)
                                                          : physics::stricklerConveyance(k, depth, sqrtG);
      break;
    }
    case FrictionType::ChezyRoughness: c = physics::keuleganConveyance(k, h); break;
    case FrictionType::Bezzola: c = physics::bezzolaConveyance(k, h); break;
  }
  return c * c;
}

// Writes the Chezy factors of the flow and of suspended load for depth h; with the
// suspended-load switch off both come from the cell's own roughness.
template <typename Real>
PARLOOP_HOST_DEVICE inline void storeChezyFactors(Real h, int suspendedSwitch, const Real* friction,
                                                  const Real* fricSusp, Real* chezyCoe, Real* chezySus) {
  *chezyCoe = frictionChezyFactor(h, *friction);
  *chezySus = suspendedSwitch == 1 ? frictionChezyFactor(h, *fricSusp) : *chezyCoe;
}

}  // namespace kernels
