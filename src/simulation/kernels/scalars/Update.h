// Body of `kernel_SCALARS_Update` on every cell: the explicit update of every active family
// from the flux triples of the cell's three edges over the step dt (`updateScalarState`).
//
// Per scalar: U, Px and Py lose (dt / A) sum_e s_e L_e F_e (s_e the cell's `EdgeSign`); a
// negative amount is clipped to 0 (not for the Reynolds terms); Px and Py relax towards 0 by
// tau / (tau + dt), implicitly; a dry cell keeps no gradient. The Reynolds terms hold, after
// the update, the rate -(1/A) sum_e s_e L_e F_e of their fluxes in components 0 and 3.
// A value that is no longer finite (a blown-up step) lowers the conservation flag, which stops
// the run through the launch function when `SafeMode` is 1.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "parloop/HostDevice.h"

namespace kernels {

// fluxes[e]: the family's flux row of edge e; state: the family's state row of the cell;
// check: the thread's OP_MIN value of the conservation flag.
template <typename Real>
PARLOOP_HOST_DEVICE inline void updateScalarState(bool clip, int isWetted, int count, Real area, const Real* const* edgeLength,
                                                  const int* edgeSign, Real tau, Real dt, const Real* const* fluxes, Real* state,
                                                  int* check) {
  const Real w = dt / area;
  const Real relax = tau * guardedInverse(tau + dt);
  bool finite = true;
  for (int i = 0; i < count; ++i) {
    Real* S = state + 3 * i;
    for (int c = 0; c < 3; ++c) {
      Real balance = 0;
      for (int e = 0; e < 3; ++e) balance += edgeSign[e] * *edgeLength[e] * fluxes[e][3 * i + c];
      S[c] -= w * balance;
    }
    if (clip && S[0] < 0) S[0] = Real(0);
    S[1] *= relax;
    S[2] *= relax;
    if (isWetted == 0) S[1] = S[2] = Real(0);
    finite = finite && std::isfinite(S[0]) && std::isfinite(S[1]) && std::isfinite(S[2]);
  }
  *check = std::min(*check, finite ? 1 : 0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SCALARS_Update(const Real* dt, const int* suspended, const int* turbulence, const int* kEpsilon,
                                                      const int* tracers, const Real* geomArea, const Real* const* geomLeng,
                                                      const int* edgeSign, const int* isWetted, const Real* const* fluxesSu,
                                                      const Real* const* fluxesTb, const Real* const* fluxesRe,
                                                      const Real* const* fluxesTr, Real* susState, Real* trbState, Real* reyState,
                                                      Real* trcState, int* check) {
  auto update = [&](bool clip, const ScalarFamily<Real>& f, const Real* const* fluxes, Real* state) {
    updateScalarState(clip, *isWetted, f.count, *geomArea, geomLeng, edgeSign, f.relaxation, *dt, fluxes, state, check);
  };
  if (*suspended == 1) update(true, suspendedFamily<Real>(), fluxesSu, susState);
  if (*kEpsilon == 1) update(true, kEpsilonFamily<Real>(), fluxesTb, trbState);
  if (*turbulence == 1) {
    reyState[0] = reyState[3] = Real(0);
    update(false, reynoldsFamily<Real>(), fluxesRe, reyState);
    const Real invDt = guardedInverse(*dt);
    reyState[0] *= invDt;
    reyState[3] *= invDt;
  }
  if (*tracers == 1) update(true, tracerFamily<Real>(), fluxesTr, trcState);
}

}  // namespace kernels
