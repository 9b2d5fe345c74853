// Body of `kernel_TRACERS_Boundary` on the tracer boundary edges (`EdgTrcBC`): the flux of every
// tracer k below `NumTracers` by the edge's type (`TrcBType` [0], ModelContracts.h), with the
// edge's direction along its node string (`TrcBType` [1]) as the factor of the boundary rules
// (scalars/BoundaryRule.h):
//
//   "discharge_in", "discharge_in_warea", "concentration_in", "zero_gradient_out"  their rules
//   "internal_on", "linked_on"  upwind;  "internal_off", "linked_off"  closed
//
// value_k is the boundary record's value of tracer k. An edge of another code keeps its fluxes.
#pragma once

#include "kernels/Parameters.h"
#include "kernels/scalars/BoundaryRule.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void computeTracerBoundaryFlux(const int* trcBType, const Real* boundary, const Real* hydL, const Real* hydR,
                                                          Real zL, Real zR, const Real* fluxesHy, const Real* trcL, const Real* trcR,
                                                          Real* fluxesTr) {
  namespace entry = model::transport::boundaryTypeEntry;
  ScalarBoundaryRule rule;
  if (!scalarBoundaryRuleOf(trcBType[entry::type], model::transport::DischargeIn, rule)) return;
  computeScalarBoundaryFlux(rule, intParameter(model::ParameterID::NumTracers), 3 * maxTracerScalars,
                            static_cast<Real>(trcBType[entry::direction]), fluxesHy[0],
                            boundary + model::transport::tracerBoundaryRecord::value, hydL, hydR, zL, zR, trcL, trcR,
                            fluxesTr);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TRACERS_Boundary(const int* trcBType, const Real* numValue, const Real* hydL, const Real* hydR,
                                                        const Real* zL, const Real* zR, const Real* fluxesHy, const Real* trcL,
                                                        const Real* trcR, Real* fluxesTr) {
  computeTracerBoundaryFlux(trcBType, numValue, hydL, hydR, *zL, *zR, fluxesHy, trcL, trcR, fluxesTr);
}

}  // namespace kernels
