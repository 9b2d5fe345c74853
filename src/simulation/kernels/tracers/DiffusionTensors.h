// Body of `kernel_TRACERS_CalcDiffusionTensors` on every cell: the dispersion tensor of every
// tracer, its longitudinal coefficient along the cell's discharge and its transversal one
// across it (computeDispersionTensor), the isotropic mean of the two in still water.
//
// The coefficients of tracer k are the background diffusivities `TracerBgdDiff` [2k] (along)
// and [2k + 1] (across); with a turbulence model (`TurbulClosure` not 0) and its viscosity
// attached, each gains the eddy viscosity nu times `TracerTrbDiff` [2k] and [2k + 1]. nu is the
// geometric mean of the viscosity tensor's principal values, sqrt(Vxx Vyy - Vxy^2): nu_t of the
// turbulence model's (nu_t, nu_t, 0). Slots beyond `NumTracers` are not written.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "parloop/HostDevice.h"

namespace kernels {

// trbVisco: absent (null) before the turbulence starts.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TRACERS_CalcDiffusionTensors(const Real* hydState, const Real* trbVisco, Real* trTensor) {
  using P = model::ParameterID;
  const bool turbulent = intParameter(P::TurbulClosure) != 0 && trbVisco != nullptr;
  const Real nu =
      turbulent ? std::sqrt(std::max(trbVisco[0] * trbVisco[1] - trbVisco[2] * trbVisco[2], Real(0))) : Real(0);
  for (int k = 0; k < intParameter(P::NumTracers); ++k) {
    const Real along = realParameter<Real>(P::TracerBgdDiff, 2 * k) + nu * realParameter<Real>(P::TracerTrbDiff, 2 * k);
    const Real across =
        realParameter<Real>(P::TracerBgdDiff, 2 * k + 1) + nu * realParameter<Real>(P::TracerTrbDiff, 2 * k + 1);
    computeDispersionTensor(along, across, hydState[1], hydState[2], trTensor + 3 * k);
  }
}

}  // namespace kernels
