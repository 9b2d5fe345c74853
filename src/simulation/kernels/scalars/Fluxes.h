// Bodies of the scalar edge fluxes of every active family: `kernel_SCALARS_InternalFluxes` on
// the internal edges (`EdgesSCL`) and `kernel_SCALARS_WallFluxes` on the walls (`EdgSclWL`).
//
// Internal edges: upwind advection by the edge's water flux and relaxed diffusion with unit
// weights (RelaxedDiffusion.h), in the order suspended, k-epsilon, tracers; each family writes
// the triples of its configured scalars.
// Walls: no amount crosses; the relaxation fluxes see the inner cell's own value on the wall, as
// an internal edge between two equal cells would (-n U / tau with unit weights, so that a
// uniform amount stays without gradient at any depth). The Reynolds terms take the cell's
// discharges qx, qy as their values. A cell without water (depth below the threshold) and a
// relaxation time below it give no relaxation flux. Walls write every slot of a family.
#pragma once

#include "kernels/Numerics.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "kernels/scalars/ScalarFamilies.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SCALARS_InternalFluxes(const int* suspended, const int* kEpsilon, const int* tracers,
                                                              const Real* normal, const int* wetL, const int* wetR, const Real* hydL,
                                                              const Real* hydR, const Real* zL, const Real* zR, const Real* fluxesHy,
                                                              const Real* suTensorL, const Real* suTensorR, const Real* tbTensorL,
                                                              const Real* tbTensorR, const Real* trTensorL, const Real* trTensorR,
                                                              const Real* susStateL, const Real* susStateR, const Real* trbStateL,
                                                              const Real* trbStateR, const Real* trcStateL, const Real* trcStateR,
                                                              Real* fluxesSu, Real* fluxesTb, Real* fluxesTr) {
  auto family = [&](const ScalarFamily<Real>& f, const Real* KL, const Real* KR, const Real* SL, const Real* SR,
                    Real* F) {
    computeScalarEdgeFluxes(1, f.diffuse, f.count, *wetL, *wetR, f.relaxation, normal, hydL, hydR, *zL, *zR,
                            fluxesHy, KL, KR, SL, SR, F);
  };
  if (*suspended == 1) family(suspendedFamily<Real>(), suTensorL, suTensorR, susStateL, susStateR, fluxesSu);
  if (*kEpsilon == 1) family(kEpsilonFamily<Real>(), tbTensorL, tbTensorR, trbStateL, trbStateR, fluxesTb);
  if (*tracers == 1) family(tracerFamily<Real>(), trTensorL, trTensorR, trcStateL, trcStateR, fluxesTr);
}

// reyState is not read: the Reynolds terms see the discharges on the wall.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_SCALARS_WallFluxes(const int* suspended, const int* turbulence, const int* kEpsilon,
                                                          const int* tracers, const Real* normal, const Real* hydState,
                                                          const Real* bottomEl, const Real* susState, const Real* trbState,
                                                          const Real* /*reyState*/, const Real* trcState, Real* fluxesSu,
                                                          Real* fluxesTb, Real* fluxesRe, Real* fluxesTr) {
  const bool water = hydState[0] - *bottomEl >= Thresholds<Real>::tiny;
  auto wallValue = [&](Real value) { return water ? value : Real(0); };
  if (*suspended == 1) {
    const Real invTau = guardedInverse(suspendedFamily<Real>().relaxation);
    computeWallRelaxationFlux(wallValue(susState[0]), invTau, normal, fluxesSu);
  }
  if (*kEpsilon == 1) {
    const Real invTau = guardedInverse(kEpsilonFamily<Real>().relaxation);
    for (int j = 0; j < maxTurbulenceScalars; ++j)
      computeWallRelaxationFlux(wallValue(trbState[3 * j]), invTau, normal, fluxesTb + 3 * j);
  }
  if (*turbulence == 1) {
    const Real invTau = guardedInverse(reynoldsFamily<Real>().relaxation);
    computeWallRelaxationFlux(wallValue(hydState[1]), invTau, normal, fluxesRe);
    computeWallRelaxationFlux(wallValue(hydState[2]), invTau, normal, fluxesRe + 3);
  }
  if (*tracers == 1) {
    const Real invTau = guardedInverse(tracerFamily<Real>().relaxation);
    for (int k = 0; k < maxTracerScalars; ++k)
      computeWallRelaxationFlux(wallValue(trcState[3 * k]), invTau, normal, fluxesTr + 3 * k);
  }
}

}  // namespace kernels
