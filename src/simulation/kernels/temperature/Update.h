// Body of `kernel_TEMPERATURE_Update` on every cell, once the temperature has started (the
// launch's active switch): h T loses (dt / A) sum_e s_e L_e F_e[0] of its three edges, the
// relaxation variables likewise with F_e[1], F_e[2] and then relax towards 0 by eps / (eps + dt),
// implicitly; a dry cell keeps no relaxation variables. A negative h T (beyond round-off) is left
// as it is and lowers the positivity flag, which stops the run through the launch function when
// `SafeMode` is 1; in debug mode the cell's number is printed.
#pragma once

#include <algorithm>
#include <cstdio>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

// tmpDeriv, tmpState, fluxesTP: absent before the start; enumerator: absent unless in debug mode;
// positive: the thread's OP_MIN value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_Update(const int* active, const Real* dt, const Real* geomArea,
                                                          const Real* const* geomLeng, const int* edgeSign, const int* isWetted,
                                                          const Real* const* fluxesTP, Real* tmpDeriv, Real* tmpState,
                                                          const int* enumerator, int* positive) {
  if (*active == 0) return;
  Real balance[3] = {Real(0), Real(0), Real(0)};
  for (int e = 0; e < 3; ++e)
    for (int c = 0; c < 3; ++c) balance[c] += edgeSign[e] * *geomLeng[e] * fluxesTP[e][c];
  const Real w = *dt / *geomArea;
  const Real eps = realParameter<Real>(model::ParameterID::Epsilon);
  const Real relax = eps * guardedInverse(eps + *dt);
  *tmpState -= w * balance[0];
  tmpDeriv[0] = (tmpDeriv[0] - w * balance[1]) * relax;
  tmpDeriv[1] = (tmpDeriv[1] - w * balance[2]) * relax;
  if (*isWetted == 0) tmpDeriv[0] = tmpDeriv[1] = Real(0);
  if (*tmpState < -Thresholds<Real>::tiny) {
    if (debugMode() && enumerator != nullptr) printf("... in cell %i\n", *enumerator);
    *positive = 0;
  }
}

}  // namespace kernels
