// Body of `kernel_SUSPENDED_Boundary` on the suspended-load boundary edges (`EdgSusBC`): the flux
// of the suspended load by the edge's type (`SusBType` [0], ModelContracts.h) and the boundary
// rules (scalars/BoundaryRule.h), with `SusBType` [1] as the factor of the given loads:
//
//   "discharge_in", "discharge_in_warea", "concentration_in", "zero_gradient_out"  their rules
//   "internal_on", "linked_on"  upwind;  "internal_off", "linked_off"  closed
//
// The value of the boundary record is a load per length, per flow area, or a volume
// concentration. A cell without depth carries nothing. An edge of another code keeps its fluxes.
#pragma once

#include "kernels/scalars/BoundaryRule.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void computeSuspendedBoundaryFlux(const int* susBType, const Real* boundary, const Real* hydL,
                                                             const Real* hydR, Real zL, Real zR, Real v, const Real* susL,
                                                             const Real* susR, Real* fluxesSu) {
  namespace entry = model::transport::boundaryTypeEntry;
  ScalarBoundaryRule rule;
  if (!scalarBoundaryRuleOf(susBType[entry::type], model::transport::suspended::DischargeIn, rule)) return;
  computeScalarBoundaryFlux(rule, 1, 3, static_cast<Real>(susBType[entry::direction]), v,
                            boundary + model::transport::suspended::boundaryRecord::value, hydL, hydR, zL, zR, susL,
                            susR, fluxesSu);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SUSPENDED_Boundary(Real* fluxesSu, const Real* susR, const Real* zR, const Real* hydR,
                                                          const Real* susL, const Real* zL, const Real* hydL, const Real* fluxesHy,
                                                          const Real* numValue, const int* susBType) {
  computeSuspendedBoundaryFlux(susBType, numValue, hydL, hydR, *zL, *zR, fluxesHy[0], susL, susR, fluxesSu);
}

}  // namespace kernels
