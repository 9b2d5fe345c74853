// The families of scalars that the shared scalar scheme transports, and what each brings:
//
//   family       state (per cell)           flux (per edge)  tensor     scalars      tau
//   suspended    SusState (7; 0..2 triple)  FluxesSu (3)     SuTensor   1            SusloadRelaxPar
//   k-epsilon    TrbState (6: k, epsilon)   FluxesTb (6)     TbTensor   NumTurbul    TurbulRelaxPar
//   Reynolds     ReyState (8; two triples)  FluxesRe (6)     -          2            TurbulRelaxPar
//   tracers      TrcState (15)              FluxesTr (15)    TrTensor   NumTracers   TracerRelaxPar
//
// Every scalar is a triple (U, Px, Py): U the depth-integrated amount, Px, Py its relaxation
// variables (RelaxedDiffusion.h). The launch functions decide per step which families are
// active (`ScalarFlags`, from the modules' start times) and attach only their data; the bodies
// test the flags and never touch an absent family's pointers.
#pragma once

#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

// Scalars per family at most: the dimensions of the data.
inline constexpr int maxTurbulenceScalars = 2;
inline constexpr int maxTracerScalars = 5;

struct ScalarFlags {
  int suspended = 0;
  int turbulence = 0;  // the Reynolds terms (any turbulence closure)
  int kEpsilon = 0;    // k and epsilon (closure 1)
  int tracers = 0;
};

template <typename Real>
struct ScalarFamily {
  int count;       // scalars transported
  int diffuse;     // 0: advection only
  Real relaxation; // tau, s
};

template <typename Real>
PARLOOP_HOST_DEVICE inline ScalarFamily<Real> suspendedFamily() {
  using P = model::ParameterID;
  return {1, intParameter(P::SusloadDiffusion), realParameter<Real>(P::SusloadRelaxPar)};
}

template <typename Real>
PARLOOP_HOST_DEVICE inline ScalarFamily<Real> kEpsilonFamily() {
  using P = model::ParameterID;
  return {intParameter(P::NumTurbul), intParameter(P::TurbulDiffusion), realParameter<Real>(P::TurbulRelaxPar)};
}

template <typename Real>
PARLOOP_HOST_DEVICE inline ScalarFamily<Real> reynoldsFamily() {
  return {2, 0, realParameter<Real>(model::ParameterID::TurbulRelaxPar)};
}

template <typename Real>
PARLOOP_HOST_DEVICE inline ScalarFamily<Real> tracerFamily() {
  using P = model::ParameterID;
  return {intParameter(P::NumTracers), intParameter(P::TracerDiffusion), realParameter<Real>(P::TracerRelaxPar)};
}

}  // namespace kernels
