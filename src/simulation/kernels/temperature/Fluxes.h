// Bodies of the temperature edge fluxes (`FluxesTP`: the flux of h T and of the two relaxation
// variables, per unit length, positive from the left to the right cell).
//
// `kernel_TEMPERATURE_InternalFluxes` (hydraulic internal edges): the water flux v carries the
// temperature of its upwind cell (v h T / h); where the diffusion is on, both cells are wet and
// both water surfaces reach the higher bed, relaxed diffusion with the two depths as weights and
// the relaxation time `Epsilon` (kernels/scalars/RelaxedDiffusion.h) adds its flux.
// `kernel_TEMPERATURE_WallFluxes` (hydraulic walls): no heat crosses; the relaxation fluxes see
// the cell's temperature on the wall.
// `kernel_TEMPERATURE_Boundary` (temperature boundary edges): "passive_in" carries the boundary
// temperature times its factor with the water flux, "passive_out" the inner cell's temperature,
// whatever the flux's direction; the relaxation fluxes see the inner cell's temperature.
//
// Depths and `Epsilon` below the threshold count as zero: no temperature, no relaxation flux.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/scalars/RelaxedDiffusion.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// (0, -nx T / eps, -ny T / eps) with T the cell's temperature.
template <typename Real>
PARLOOP_HOST_DEVICE inline void temperatureWallTriple(const Real* tmpState, const Real* hydState, Real bottomEl, const Real* n,
                                                      Real* flux) {
  const Real T = *tmpState * guardedInverse(hydState[0] - bottomEl);
  computeWallRelaxationFlux(T, guardedInverse(realParameter<Real>(model::ParameterID::Epsilon)), n, flux);
}

}  // namespace detail

// tmpDerivL/R, tempDiffL/R: absent (null) when `TmpDiffusionType` is 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_InternalFluxes(const Real* normal, const Real* fluxesHy, const int* wetL,
                                                                  const int* wetR, const Real* hydL, const Real* hydR, const Real* zL,
                                                                  const Real* zR, const Real* tmpL, const Real* tmpR,
                                                                  const Real* tmpDerivL, const Real* tmpDerivR, const Real* tempDiffL,
                                                                  const Real* tempDiffR, Real* fluxesTP) {
  const Real v = fluxesHy[0];
  const Real hL = hydL[0] - *zL, hR = hydR[0] - *zR;
  fluxesTP[0] = v >= 0 ? v * *tmpL * guardedInverse(hL) : v * *tmpR * guardedInverse(hR);
  fluxesTP[1] = fluxesTP[2] = Real(0);
  if (tempDiffL == nullptr) return;
  const Real higherBed = std::fmax(*zL, *zR);
  if (*wetL + *wetR - (hydR[0] < higherBed) - (hydL[0] < higherBed) != 2) return;
  const Real SL[3] = {*tmpL, tmpDerivL[0], tmpDerivL[1]};
  const Real SR[3] = {*tmpR, tmpDerivR[0], tmpDerivR[1]};
  Real G[3] = {Real(0), Real(0), Real(0)};
  computeRelaxedDiffusionFlux(hL, hR, realParameter<Real>(model::ParameterID::Epsilon), normal, SL, SR, tempDiffL,
                              tempDiffR, G);
  fluxesTP[0] += G[0];
  fluxesTP[1] = G[1];
  fluxesTP[2] = G[2];
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_WallFluxes(const Real* normal, const Real* tmpState, const Real* hydState,
                                                              const Real* bottomEl, Real* fluxesTP) {
  detail::temperatureWallTriple(tmpState, hydState, *bottomEl, normal, fluxesTP);
}

// The inner cell is the edge's left cell.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_Boundary(const int* temBType, const Real* numValue, const Real* normal,
                                                            const Real* fluxesHy, const Real* tmpState, const Real* hydState,
                                                            const Real* bottomEl, Real* fluxesTP) {
  namespace transport = model::transport;
  using Type = transport::TemperatureBoundaryType;
  detail::temperatureWallTriple(tmpState, hydState, *bottomEl, normal, fluxesTP);
  const Real F = fluxesHy[0];
  switch (static_cast<Type>(temBType[transport::boundaryTypeEntry::type])) {
    case Type::PassiveIn:
      fluxesTP[0] = F * numValue[transport::temperatureBoundaryRecord::temperature] *
                    numValue[transport::temperatureBoundaryRecord::factor];
      break;
    case Type::PassiveOut: fluxesTP[0] = F * *tmpState * guardedInverse(hydState[0] - *bottomEl); break;
    default: break;
  }
}

}  // namespace kernels
