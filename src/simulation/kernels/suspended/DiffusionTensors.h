// Body of `kernel_SUSPENDED_CalcDiffusionTensors` on every cell: the dispersion tensor of the
// suspended load, its longitudinal coefficient along the cell's discharge and its transversal one
// across it (computeDispersionTensor), their mean in still water. The coefficients are the
// background diffusivities `SusloadBgdDiff` (along, across); with a turbulence model
// (`TurbulClosure` not 0) whose tensors are attached (from `TurbulStart` on) each gains the eddy
// viscosity nu = sqrt(K0 K1 - K2^2) of the first turbulence tensor times `SusloadTrbDiff`.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "parloop/HostDevice.h"

namespace kernels {

// tbTensor: absent (null) before the turbulence starts.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SUSPENDED_CalcDiffusionTensors(Real* suTensor, const Real* tbTensor, const Real* /*bottomEl*/,
                                                                      const Real* hydState) {
  using P = model::ParameterID;
  Real along = realParameter<Real>(P::SusloadBgdDiff, 0), across = realParameter<Real>(P::SusloadBgdDiff, 1);
  if (intParameter(P::TurbulClosure) != 0 && tbTensor != nullptr) {
    const Real nu = std::sqrt(std::max(tbTensor[0] * tbTensor[1] - tbTensor[2] * tbTensor[2], Real(0)));
    along += nu * realParameter<Real>(P::SusloadTrbDiff, 0);
    across += nu * realParameter<Real>(P::SusloadTrbDiff, 1);
  }
  computeDispersionTensor(along, across, hydState[1], hydState[2], suTensor);
}

}  // namespace kernels
