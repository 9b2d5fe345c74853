// Body of `kernel_TURBULENCE_Source` on the turbulence source cells (`ClTrbSrc`): k and epsilon
// (species i below `NumTurbul`) of a wet source cell change by the rate value_i of the source
// record (per second) under the cell's source type (`SinkType`, ModelContracts.h): "k_eps" with
// the sink "exact", "available" or "infinity", or held at depth times value_i (fixed value).
// Dry cells, the gradient variables and other types are left alone.
#pragma once

#include "kernels/Parameters.h"
#include "kernels/scalars/SourceRule.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TURBULENCE_Source(Real* trbState, const int* isWetted, const Real* bottomEl, const Real* hydState,
                                                         const int* sinkType, const Real* numValue, const Real* dt) {
  if (*isWetted == 0) return;
  using Type = model::transport::turbulence::SourceType;
  ScalarSourceRule rule;
  if (!scalarSourceRuleOf(*sinkType, Type::Exact, Type::FixedValue, rule)) return;
  const Real h = hydState[0] - *bottomEl;
  const Real* value = numValue + model::transport::turbulence::sourceRecord::value;
  for (int i = 0; i < intParameter(model::ParameterID::NumTurbul); ++i) {
    applyScalarSource(rule, value[i], *dt, h, trbState[3 * i]);
  }
}

}  // namespace kernels
