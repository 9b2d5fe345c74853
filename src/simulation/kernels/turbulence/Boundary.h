// Body of `kernel_TURBULENCE_Boundary` on the turbulence boundary edges (`EdgTrbBC`): the flux of
// k and epsilon (species i below `NumTurbul`, at `TrbState` [3 i]) by the edge's type (`TrbBType`
// [0], ModelContracts.h), with v the edge's water flux (`FluxesHy` [0], positive out of the left
// cell):
//
//   "k_eps_in"                  v value_i where v < 0, value_i the boundary record's k, epsilon
//   "zero_gradient_out"         v U_i / h of the left cell where v > 0
//   "internal_on", "linked_on"  v U_i / h of the upwind cell (the right one where v < 0)
//   "internal_off", "linked_off"  0
//
// A cell without depth carries nothing (its 1 / h is 0). The relaxation fluxes of a boundary
// edge are 0; an edge of another code keeps its fluxes.
#pragma once

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "model/ModelContracts.h"

namespace kernels {

template <typename Real>
inline void computeTurbulenceBoundaryFlux(int type, const Real* boundary, const Real* hydL, const Real* hydR, Real zL,
                                          Real zR, Real v, const Real* trbL, const Real* trbR, Real* fluxesTb) {
  using Type = model::transport::turbulence::BoundaryType;
  switch (static_cast<Type>(type)) {
    case Type::KEpsIn: case Type::ZeroGradientOut: case Type::InternalOn: case Type::InternalOff:
    case Type::LinkedOn: case Type::LinkedOff: break;
    default: return;
  }
  const Real invHL = guardedInverse(hydL[0] - zL), invHR = guardedInverse(hydR[0] - zR);
  const Real* value = boundary + model::transport::turbulence::boundaryRecord::value;
  Real flux[3 * maxTurbulenceScalars] = {};
  for (int i = 0; i < intParameter(model::ParameterID::NumTurbul); ++i) {
    Real& f = flux[3 * i];
    switch (static_cast<Type>(type)) {
      case Type::KEpsIn: f = v < 0 ? v * value[i] : Real(0); break;
      case Type::ZeroGradientOut: f = v > 0 ? v * trbL[3 * i] * invHL : Real(0); break;
      case Type::InternalOn:
      case Type::LinkedOn: f = v < 0 ? v * trbR[3 * i] * invHR : v * trbL[3 * i] * invHL; break;
      default: break;
    }
  }
  for (int i = 0; i < 3 * maxTurbulenceScalars; ++i) fluxesTb[i] = flux[i];
}

template <typename Real>
inline void kernel_TURBULENCE_Boundary(Real* fluxesTb, const Real* trbL, const Real* trbR, const Real* fluxesHy,
                                       const Real* zL, const Real* zR, const Real* hydL, const Real* hydR,
                                       const Real* numValue, const int* trbBType) {
  computeTurbulenceBoundaryFlux(trbBType[model::transport::boundaryTypeEntry::type], numValue, hydL, hydR, *zL, *zR,
                                fluxesHy[0], trbL, trbR, fluxesTb);
}

}  // namespace kernels
