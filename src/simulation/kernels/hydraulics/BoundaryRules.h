// The building blocks of the hydraulic boundary fluxes (body in Boundary.h).
//
// A boundary edge sees its inner cell L (and, for internal boundaries, the cell R across it)
// as a `BoundaryCell`: state (H, qx, qy), bottom, Chezy factor when friction is on, and the
// normal and tangential discharge in the edge frame. The rules build the momentum a boundary
// carries from the pre-balanced pressure P(eta, zb) = g eta (0.5 eta - zb) and the advected
// part Y^2 / h, take receiving depths from the cell, a Froude number or the normal depth of a
// slope, and end in a one-sided or two-sided result, a wall, or an edge solve against a ghost
// state. Where a normal depth needs a friction factor or a slope that is absent or not
// positive, the cell's own depth is used (zero gradient); the setup refuses such boundaries.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/hydraulics/EdgeFlux.h"
#include "parloop/HostDevice.h"

namespace kernels::boundary {

template <typename Real>
struct BoundaryCell {
  const Real* state;  // H, qx, qy
  Real bottom;
  const Real* chezy;  // squared dimensionless Chezy factor; null when friction is off
  Real qn, qt;        // normal and tangential discharge

  PARLOOP_HOST_DEVICE BoundaryCell(const Real* n, const Real* hydState, const Real* bottomEl, const Real* chezyCoe)
      : state(hydState), bottom(*bottomEl), chezy(chezyCoe),
        qn(n[0] * hydState[1] + n[1] * hydState[2]),
        qt(n[0] * hydState[2] - n[1] * hydState[1]) {}

  PARLOOP_HOST_DEVICE Real depth() const { return state[0] - bottom; }
  PARLOOP_HOST_DEVICE Real pressure() const { return hydrostaticPressure(state[0], bottom); }
};

template <typename Real>
PARLOOP_HOST_DEVICE inline Real minDepth() {
  return realParameter<Real>(model::ParameterID::MinWaterDepth);
}

// 1/h of a depth at or above the dry threshold, else 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real advectionFactor(Real h) {
  return h >= minDepth<Real>() ? guardedInverse(h) : Real(0);
}

// M(h, Y, zb): pressure at depth h plus the momentum Y^2 / h carried through the edge.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real normalMomentum(Real h, Real Y, Real zb) {
  return hydrostaticPressure(zb + h, zb) + Y * Y * advectionFactor(h);
}

// T(K, Y): the tangential momentum that Y carries out of cell K.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real tangentialMomentum(const BoundaryCell<Real>& K, Real Y) {
  return K.qt * Y * advectionFactor(K.depth());
}

// Whether the cell is deep enough and its flow at most critical (Froude number <= 1).
template <typename Real>
PARLOOP_HOST_DEVICE inline bool isSubcritical(const BoundaryCell<Real>& K) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real h = K.depth();
  if (h < minDepth<Real>()) return false;
  const Real q = std::sqrt(K.state[1] * K.state[1] + K.state[2] * K.state[2]);
  const Real froude = q * guardedInverse(std::sqrt(g * std::max(h, Real(0))) * h);
  return froude <= Real(1);
}

// The largest velocity a free outflow carries at the cell's depth: critical flow, sqrt(g h).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real criticalVelocity(const BoundaryCell<Real>& K) {
  return std::sqrt(realParameter<Real>(model::ParameterID::Gravity) * std::max(K.depth(), Real(0)));
}

// The uniform-flow depth cbrt(q^2 / (g cf S)) of a discharge q per unit width on slope S, into
// `depth`; false (and `depth` untouched) without friction or with cf S not positive.
template <typename Real>
PARLOOP_HOST_DEVICE inline bool normalDepth(Real qSquared, const BoundaryCell<Real>& K, Real slope, Real& depth) {
  if (K.chezy == nullptr) return false;
  const Real resistance = realParameter<Real>(model::ParameterID::Gravity) * *K.chezy * slope;
  if (!(resistance > 0)) return false;
  depth = std::cbrt(qSquared / resistance);
  return true;
}

// The depth at a boundary of discharge Y per length: the cell's own depth when its flow is
// subcritical, else the normal depth for slope S.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real computeBoundaryDepth(Real Y, Real slope, const BoundaryCell<Real>& K) {
  Real h = K.depth();
  if (!isSubcritical(K)) normalDepth(Y * Y, K, slope, h);
  return h;
}

// The critical-type depth of a discharge Y per length at Froude number F (own depth for F < 1).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real froudeDepth(Real Y, Real F, const BoundaryCell<Real>& K) {
  if (F < Real(1)) return K.depth();
  return std::cbrt(Y * Y / (F * realParameter<Real>(model::ParameterID::Gravity) * F));
}

// Normal and tangential momentum of one side of the edge.
template <typename Real>
struct Momentum {
  Real normal = 0;
  Real tangential = 0;
};

// The depth rule t2 of a receiving cell for a discharge Y per length: 0 normal depth for the
// slope `parameter`, 1 Froude depth for the Froude number `parameter`, 2 the cell's own depth
// with its tangential momentum, 3 pressure only. False for any other rule (no momentum).
template <typename Real>
PARLOOP_HOST_DEVICE inline bool receivingMomentum(int rule, Real parameter, Real Y, const BoundaryCell<Real>& K,
                                                  Momentum<Real>& m) {
  switch (rule) {
    case 0: m = {normalMomentum(computeBoundaryDepth(Y, parameter, K), Y, K.bottom), 0}; return true;
    case 1: m = {normalMomentum(froudeDepth(Y, parameter, K), Y, K.bottom), 0}; return true;
    case 2: m = {normalMomentum(K.depth(), Y, K.bottom), tangentialMomentum(K, Y)}; return true;
    case 3: m = {K.pressure(), 0}; return true;
    default: m = {}; return false;
  }
}

// Flux of a boundary acting on L only: mass Y, momentum m of L in the edge frame.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeOneSided(const Real* n, Real Y, Momentum<Real> m, Real* flux) {
  flux[0] = Y;
  flux[1] = m.normal * n[0] - m.tangential * n[1];
  flux[2] = m.normal * n[1] + m.tangential * n[0];
  flux[3] = Real(0);
  flux[4] = Real(0);
}

// Flux of a boundary acting on both cells; mR is R's momentum in the frame of the normal.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeTwoSided(const Real* n, Real Y, Momentum<Real> mL, Momentum<Real> mR,
                                              Real* flux) {
  writeOneSided(n, Y, mL, flux);
  flux[3] = -(mR.normal * n[0] - mR.tangential * n[1]);
  flux[4] = -(mR.normal * n[1] + mR.tangential * n[0]);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void writeWall(const Real* n, const BoundaryCell<Real>& L, Real* flux) {
  writeOneSided(n, Real(0), Momentum<Real>{L.pressure(), 0}, flux);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void writeTwoSidedWall(const Real* n, const BoundaryCell<Real>& L,
                                                  const BoundaryCell<Real>& R, Real* flux) {
  writeTwoSided(n, Real(0), Momentum<Real>{L.pressure(), 0}, Momentum<Real>{R.pressure(), 0}, flux);
}

// The HLLC edge flux between two states (cells or ghosts) on their bottoms, each wet when its
// depth exceeds the dry threshold.
template <typename Real>
PARLOOP_HOST_DEVICE inline void solveEdge(const Real* n, const Real* stateL, Real bottomL, const Real* stateR,
                                          Real bottomR, Real* flux) {
  const int wetL = isWetDepth(stateL[0] - bottomL) ? 1 : 0;
  const int wetR = isWetDepth(stateR[0] - bottomR) ? 1 : 0;
  computeHydraulicEdgeFlux(n, stateL, bottomL, wetL, stateR, bottomR, wetR, flux);
}

}  // namespace kernels::boundary
