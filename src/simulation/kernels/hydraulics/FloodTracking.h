// Flood tracking: per cell, the arrival time of the flood and the running extremes of depth,
// velocity, specific discharge, bed shear stress and water-surface elevation in `FloodVar`
// (7 values: arrival time, max depth, max velocity, max discharge, max shear stress,
// max surface, min surface).
//
// `kernel_HYDRAULICS_InitializeFloodTracking` starts the record (a dry cell with -9999 in
// entries 0 to 5 and 9999 in entry 6), `kernel_HYDRAULICS_FloodTracking` updates it after
// every step for the wet cells. chezyCoe is absent (not touched) unless `FrictionOn` is 1.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

template <typename Real>
struct FloodState {
  Real depth;
  Real velocity;
  Real discharge;
  Real shearStress;
};

template <typename Real>
PARLOOP_HOST_DEVICE inline FloodState<Real> floodState(const Real* hydState, Real bottomEl, const Real* chezyCoe) {
  using model::ParameterID;
  FloodState<Real> s;
  s.depth = hydState[0] - bottomEl;
  s.discharge = std::sqrt(hydState[1] * hydState[1] + hydState[2] * hydState[2]);
  s.velocity = s.discharge * guardedInverse(s.depth);
  s.shearStress = Real(0);
  if (intParameter(ParameterID::FrictionOn) == 1) {
    s.shearStress = s.velocity * s.velocity * realParameter<Real>(ParameterID::FluidDensity) *
                    guardedInverse(*chezyCoe);
  }
  return s;
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_InitializeFloodTracking(const Real* time, const Real* hydState,
                                                                          const Real* bottomEl, const int* isWetted,
                                                                          const Real* chezyCoe, Real* floodVar) {
  if (*isWetted == 0) {
    fillValues(floodVar, 6, Real(-9999));
    floodVar[6] = Real(9999);
    return;
  }
  const detail::FloodState<Real> s = detail::floodState(hydState, *bottomEl, chezyCoe);
  const Real H = hydState[0];
  const Real record[7] = {*time, s.depth, s.velocity, s.discharge, s.shearStress, H, H};
  copyValues(record, 7, floodVar);
}

// time: the simulation time at the start of the step; an arrival time of 0 or less means
// "not yet flooded".
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_FloodTracking(const Real* time, const Real* hydState,
                                                                const Real* bottomEl, const int* isWetted,
                                                                const Real* chezyCoe, Real* floodVar) {
  if (*isWetted == 0) return;
  const detail::FloodState<Real> s = detail::floodState(hydState, *bottomEl, chezyCoe);
  const Real H = hydState[0];
  if (floodVar[0] <= 0) floodVar[0] = *time;
  floodVar[1] = std::max(floodVar[1], s.depth);
  floodVar[2] = std::max(floodVar[2], s.velocity);
  floodVar[3] = std::max(floodVar[3], s.discharge);
  floodVar[4] = std::max(floodVar[4], s.shearStress);
  floodVar[5] = std::max(floodVar[5], H);
  floodVar[6] = std::min(floodVar[6], H);
}

}  // namespace kernels
