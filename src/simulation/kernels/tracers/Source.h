// Body of `kernel_TRACERS_Source` on the tracer source cells (`ClTrcSrc`): each tracer k below
// `NumTracers` of a wet source cell changes by its source type (`SinkType`, ModelContracts.h),
// with s = value_k dt, value_k the source record's value of tracer k:
//
//   "total", sink "exact"      + s; a sink at least as large as the content removes nothing
//   "total", sink "available"  + s; a sink removes at most the content
//   "total", sink "infinity"   + s; any sink empties the cell
//   "concentration"            the amount becomes depth times value_k
//
// A total is a rate per area of the source's region (the record's modification divides the
// configured total by it), so that the region gains the configured total. Dry cells, the
// gradient variables and other types are left alone.
#pragma once

#include "kernels/Parameters.h"
#include "kernels/scalars/SourceRule.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TRACERS_Source(const Real* dt, const Real* numValue, const int* sinkType, const Real* hydState,
                                                      const Real* bottomEl, const int* isWetted, Real* trcState) {
  if (*isWetted == 0) return;
  using Type = model::transport::TracerSourceType;
  ScalarSourceRule rule;
  if (!scalarSourceRuleOf(*sinkType, Type::TotalExact, Type::Concentration, rule)) return;
  const Real h = hydState[0] - *bottomEl;
  const Real* value = numValue + model::transport::tracerSourceRecord::value;
  for (int k = 0; k < intParameter(model::ParameterID::NumTracers); ++k) {
    applyScalarSource(rule, value[k], *dt, h, trcState[3 * k]);
  }
}

}  // namespace kernels
