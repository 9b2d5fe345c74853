// Body of `kernel_TRACERS_Boundary` on the tracer boundary edges (`EdgTrcBC`): the flux of every
// tracer k below `NumTracers` by the edge's type (`TrcBType` [0], ModelContracts.h), with F the
// edge's water flux (`FluxesHy` [0], positive out of the left cell), s the edge's direction
// along its node string (`TrcBType` [1]) and value_k the boundary record's value of tracer k:
//
//   "discharge_in"        s value_k where negative (a load per length only enters)
//   "discharge_in_warea"  s value_k h_left where negative (a load per flow area)
//   "concentration_in"    F value_k where F < 0
//   "zero_gradient_out"   F U_k / h of the left cell where F > 0
//   "internal_on", "linked_on"  F U_k / h of the upwind cell
//   "internal_off", "linked_off"  0
//
// The relaxation fluxes of a boundary edge are 0. An edge of another code keeps its fluxes.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "model/ModelContracts.h"

namespace kernels {

template <typename Real>
inline void computeTracerBoundaryFlux(const int* trcBType, const Real* boundary, const Real* hydL, const Real* hydR,
                                      Real zL, Real zR, const Real* fluxesHy, const Real* trcL, const Real* trcR,
                                      Real* fluxesTr) {
  using Type = model::transport::TracerBoundaryType;
  namespace entry = model::transport::boundaryTypeEntry;
  const Type type = static_cast<Type>(trcBType[entry::type]);
  switch (type) {
    case Type::DischargeIn: case Type::DischargeInWithArea: case Type::ConcentrationIn: case Type::ZeroGradientOut:
    case Type::InternalOn: case Type::InternalOff: case Type::LinkedOn: case Type::LinkedOff: break;
    default: return;
  }
  const Real s = static_cast<Real>(trcBType[entry::direction]);
  const Real F = fluxesHy[0];
  const Real hL = hydL[0] - zL;
  const Real invHL = guardedInverse(hL), invHR = guardedInverse(hydR[0] - zR);
  const Real* value = boundary + model::transport::tracerBoundaryRecord::value;
  Real flux[3 * maxTracerScalars] = {};
  for (int k = 0; k < intParameter(model::ParameterID::NumTracers); ++k) {
    Real& f = flux[3 * k];
    switch (type) {
      case Type::DischargeIn: f = std::fmin(s * value[k], Real(0)); break;
      case Type::DischargeInWithArea: f = std::fmin(s * value[k] * hL, Real(0)); break;
      case Type::ConcentrationIn: f = F < 0 ? F * value[k] : Real(0); break;
      case Type::ZeroGradientOut: f = F > 0 ? F * trcL[3 * k] * invHL : Real(0); break;
      case Type::InternalOn:
      case Type::LinkedOn: f = F >= 0 ? F * trcL[3 * k] * invHL : F * trcR[3 * k] * invHR; break;
      default: break;
    }
  }
  for (int i = 0; i < 3 * maxTracerScalars; ++i) fluxesTr[i] = flux[i];
}

template <typename Real>
inline void kernel_TRACERS_Boundary(const int* trcBType, const Real* numValue, const Real* hydL, const Real* hydR,
                                    const Real* zL, const Real* zR, const Real* fluxesHy, const Real* trcL,
                                    const Real* trcR, Real* fluxesTr) {
  computeTracerBoundaryFlux(trcBType, numValue, hydL, hydR, *zL, *zR, fluxesHy, trcL, trcR, fluxesTr);
}

}  // namespace kernels
