// Body of `kernel_TURBULENCE_Boundary` on the turbulence boundary edges (`EdgTrbBC`): the flux of
// k and epsilon (species i below `NumTurbul`, at `TrbState` [3 i]) by the edge's type (`TrbBType`
// [0], ModelContracts.h) and the boundary rules (scalars/BoundaryRule.h):
//
//   "k_eps_in"                    the inflow at the record's k and epsilon (ConcentrationIn)
//   "zero_gradient_out"           the outflow at the left cell's k and epsilon
//   "internal_on", "linked_on"    upwind;  "internal_off", "linked_off"  closed
//
// An edge of another code keeps its fluxes.
#pragma once

#include "kernels/Parameters.h"
#include "kernels/scalars/BoundaryRule.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void computeTurbulenceBoundaryFlux(int type, const Real* boundary, const Real* hydL, const Real* hydR, Real zL,
                                                              Real zR, Real v, const Real* trbL, const Real* trbR, Real* fluxesTb) {
  using Type = model::transport::turbulence::BoundaryType;
  using Rule = ScalarBoundaryRule;
  Rule rule;
  switch (static_cast<Type>(type)) {
    case Type::KEpsIn: rule = Rule::ConcentrationIn; break;
    case Type::ZeroGradientOut: rule = Rule::ZeroGradientOut; break;
    case Type::InternalOn: case Type::LinkedOn: rule = Rule::Upwind; break;
    case Type::InternalOff: case Type::LinkedOff: rule = Rule::Closed; break;
    default: return;
  }
  computeScalarBoundaryFlux(rule, intParameter(model::ParameterID::NumTurbul), 3 * maxTurbulenceScalars, Real(1), v,
                            boundary + model::transport::turbulence::boundaryRecord::value, hydL, hydR, zL, zR, trbL,
                            trbR, fluxesTb);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TURBULENCE_Boundary(Real* fluxesTb, const Real* trbL, const Real* trbR, const Real* fluxesHy,
                                                           const Real* zL, const Real* zR, const Real* hydL, const Real* hydR,
                                                           const Real* numValue, const int* trbBType) {
  computeTurbulenceBoundaryFlux(trbBType[model::transport::boundaryTypeEntry::type], numValue, hydL, hydR, *zL, *zR,
                                fluxesHy[0], trbL, trbR, fluxesTb);
}

}  // namespace kernels
