// Body of `kernel_SCALARS_InitializeCellFeatures` (once, before the first step): every
// configured family starts without gradients and tensors, and without amounts in dry cells.
// The turbulence amounts k and epsilon keep at least 1e-7 in every cell; tracer slots beyond
// `NumTracers` start empty. Components 3 to 6 of `SusState` belong to the suspended-load module
// and are left alone.
#pragma once

#include "kernels/Numerics.h"
#include "parloop/HostDevice.h"

#include <algorithm>

#include "kernels/scalars/ScalarFamilies.h"

namespace kernels {

// Floor of the initial k and epsilon amounts.
template <typename Real>
inline constexpr Real turbulenceFloor = Real(1e-7);

// The flags say which modules the model configures; the data of the others are absent.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SCALARS_InitializeCellFeatures(const int* suspended, const int* turbulence, const int* tracers,
                                                                      const int* isWetted, Real* susState, Real* suTensor,
                                                                      Real* trbState, Real* tbTensor, Real* reyState, Real* trbVisco,
                                                                      Real* trcState, Real* trTensor) {
  const bool dry = *isWetted == 0;
  if (*suspended == 1) {
    if (dry) susState[0] = Real(0);
    susState[1] = susState[2] = Real(0);
    fillValues(suTensor, 3, Real(0));
  }
  if (*turbulence == 1) {
    for (int j = 0; j < maxTurbulenceScalars; ++j) {
      Real* triple = trbState + 3 * j;
      if (dry) triple[0] = Real(0);
      triple[1] = triple[2] = Real(0);
      const Real floor = turbulenceFloor<Real>;
      triple[0] = std::max(floor, triple[0]);
    }
    fillValues(tbTensor, 6, Real(0));
    fillValues(reyState, 8, Real(0));
    fillValues(trbVisco, 3, Real(0));
  }
  if (*tracers == 1) {
    const int count = intParameter(model::ParameterID::NumTracers);
    for (int k = 0; k < maxTracerScalars; ++k) {
      Real* triple = trcState + 3 * k;
      if (dry || k >= count) triple[0] = Real(0);
      triple[1] = triple[2] = Real(0);
    }
    fillValues(trTensor, 3 * maxTracerScalars, Real(0));
  }
}

}  // namespace kernels
