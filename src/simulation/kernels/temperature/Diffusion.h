// The diffusion tensor of the water temperature (`TempDiff`, per cell) by `TmpDiffusionType`:
//
//   0 (none)      no diffusion
//   1 (constant)  `LongDiffCoeff` along the discharge, `TransDiffCoeff` across it (m2/s)
//   2 (dynamic)   the same coefficients (dimensionless) times the depth times the shear
//                 velocity, |q| / sqrt(ChezyCoe) (0 where ChezyCoe vanishes)
//
// Still water (|q| below the threshold) diffuses by `MolecularDiffu` in every direction; with
// flow the molecular value is not added.
// `kernel_TEMPERATURE_InitializeCellFeatures` clears the relaxation variables and the tensors
// before the first step (each of them only where `clear` says so: a re-run keeps those it took
// from its results file); `kernel_TEMPERATURE_DiffusionCoeff` computes the tensors at the end of
// every step, for the next.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "parloop/HostDevice.h"

namespace kernels {

enum TemperatureDiffusionType : int { NoTemperatureDiffusion = 0, ConstantDiffusion = 1, DynamicDiffusion = 2 };

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_InitializeCellFeatures(const int* clearDeriv, const int* clearDiff,
                                                                           Real* tmpDeriv, Real* tempDiff) {
  if (*clearDeriv != 0) fillValues(tmpDeriv, 2, Real(0));
  if (*clearDiff != 0) fillValues(tempDiff, 3, Real(0));
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_DiffusionCoeff(const int* diffusionType, const Real* chezyCoe, const Real* hydState,
                                                                  Real* tempDiff) {
  using P = model::ParameterID;
  const int type = *diffusionType;
  if (type != ConstantDiffusion && type != DynamicDiffusion) {
    fillValues(tempDiff, 3, Real(0));
    return;
  }
  const Real qx = hydState[1], qy = hydState[2];
  const Real q = std::sqrt(qx * qx + qy * qy);
  if (q < Thresholds<Real>::tiny) {
    tempDiff[0] = tempDiff[1] = realParameter<Real>(P::MolecularDiffu);
    tempDiff[2] = Real(0);
    return;
  }
  const Real scale = type == DynamicDiffusion ? q * std::sqrt(guardedInverse(*chezyCoe)) : Real(1);
  computeDispersionTensor(scale * realParameter<Real>(P::LongDiffCoeff), scale * realParameter<Real>(P::TransDiffCoeff),
                          qx, qy, tempDiff);
}

}  // namespace kernels
