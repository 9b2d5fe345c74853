// The roughness closures of the bed friction.
//
// `frictionChezyFactor`(h, k) maps a water depth and a cell's roughness value to the
// dimensionless squared Chezy factor cf under the closure selected by the parameter
// `FrictionType`: 1 Manning (k = n), 2 Strickler, 3 Chezy from a roughness height ks,
// 4 Bezzola from a roughness height zR. The loader refuses any other type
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

  const Real hmin = realParameter<Real>(ParameterID::MinWaterDepth);
  const Real invGravity = realParameter<Real>(ParameterID::InvGravity);
  switch (static_cast<FrictionType>(type)) {
    case FrictionType::Manning: {
      const Real invN = guardedInverse(k);
      return invN * invN * std::cbrt(std::max(h, hmin)) * invGravity;
    }
    case FrictionType::Strickler:
      return k * k * std::cbrt(std::max(h, hmin)) * invGravity;
    case FrictionType::ChezyRoughness: {
      // At h = ks the log law meets the constant of the shallow range. A roughness height at
      // the zero threshold stays in that range instead of taking the logarithm of 0.
      const Real shallow = Real(6.205292165) * Real(6.205292165);
      if (k < Thresholds<Real>::tiny || h <= k) return shallow;
      const Real d = Real(5.75) * std::log10(Real(12) * h / k);
      return d * d;
    }
    case FrictionType::Bezzola: {
      const Real r = h * guardedInverse(k);
      Real d = Real(1.5);
      if (r > Real(2)) {
        d = Real(2.5) * std::sqrt(Real(1) - k * guardedInverse(h)) * (std::log(r) + Real(2.388762789));
      } else if (r >= Real(0.5)) {
        d = Real(1.25) * std::sqrt(r) * (std::log(r) + Real(2.388762789));
      }
      return d * d;
    }
  }
  return Real(0);  // not reached: the type was checked above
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
