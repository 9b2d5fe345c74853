// Body of `kernel_SUSPENDED_Source` on the suspended-load source cells (`ClSusSrc`): the
// suspended volume of a wet source cell changes by the source record's value (a rate per area of
// the source's region, or a volume concentration) under the cell's source type (`SinkType`,
// ModelContracts.h): "total" with the sink "exact", "available" or "infinity", or
// "concentration", which holds depth times the value (scalars/SourceRule.h). Dry cells and other
// types are left alone.
#pragma once

#include "kernels/scalars/SourceRule.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SUSPENDED_Source(Real* susState, const int* isWetted, const Real* bottomEl, const Real* hydState,
                                                        const int* sinkType, const Real* numValue, const Real* dt) {
  if (*isWetted == 0) return;
  using Type = model::transport::suspended::SourceType;
  ScalarSourceRule rule;
  if (!scalarSourceRuleOf(*sinkType, Type::TotalExact, Type::Concentration, rule)) return;
  applyScalarSource(rule, numValue[model::transport::suspended::sourceRecord::value], *dt,
                    hydState[0] - *bottomEl, susState[0]);
}

}  // namespace kernels
