// Bed-load fluxes of the internal and wall edges (`kernel_MORPHOLOGY_InternalFluxes`,
// `kernel_MORPHOLOGY_WallFluxes`), per grain class and unit edge length, positive from the left
// to the right cell, in bed volume including pores (times InvBedPorosity).
//
// `computeMorphologyEdgeFlux` weighs the two cells' capacities (BedloadFluxType 2, "Upwind"):
// α a_L + (1 - α) a_R when the left cell's normal component a_L is not negative, else
// (1 - α) a_L + α a_R, α = BedloadUpwindFactor, and never lifts out of a lower cell more than
// that cell's own component (`liftedAtMostByDonor`); any other type solves the approximate HLL
// problem of the coupled bed-load and shallow-water system after Soares-Frazão and Zech (2011),
// which holds for one grain class only (the loader refuses it for more), with the HLL flux of
// physics/Riemann.h and the bed level as the conserved quantity. With the lateral-slope
// or curvature option each capacity is split into its part along the cell's flow and the rest;
// the schemes act on the streamwise parts and the transverse parts cross upwind (Λ). An edge
// with a dry cell carries nothing. The dynamic wall of the boundary kernel shares the routine.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"
#include "physics/Riemann.h"

namespace kernels {

// One side of a bed-load edge: the cell's wet flag, state (η, q_x, q_y), bed elevation and its
// capacity and derivative vector groups (null where the class count uses no group).
template <typename Real>
struct MorphologyEdgeCell {
  int wet;
  const Real* state;
  Real bed;
  const Real* capacity[4];
  const Real* derivative[4];
};

namespace detail {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real sign(Real x) {
  return std::copysign(Real(1), x);
}

}  // namespace detail

// The smallest and largest wave speed (out[0] <= out[1]) along the normal of the coupled
// bed-load and shallow-water system of one cell with the capacity derivative dq.
template <typename Real>
PARLOOP_HOST_DEVICE inline void estimateMorphodynamicWaveSpeeds(const Real* n, const Real* state, Real bed, const Real* dq, Real* out) {
  const Real h = state[0] - bed;
  const Real qn = state[1] * n[0] + state[2] * n[1];
  const Real un = std::fabs(qn * (h < Thresholds<Real>::tiny ? Real(0) : Real(1) / h));
  const Real s = detail::sign(qn);
  const Real c = std::sqrt(realParameter<Real>(model::ParameterID::Gravity) * std::max(h, Real(0)));
  const Real q = std::sqrt(state[1] * state[1] + state[2] * state[2]);
  const Real w = qn * (q < Thresholds<Real>::tiny ? Real(0) : Real(1) / q);
  const Real a = un - c;
  const Real D = (dq[0] * n[0] + dq[1] * n[1]) * w * Real(4) * c * c + a * a;
  const Real root = std::sqrt(std::max(D, Real(0)));
  const Real l1 = (a - root) * s / Real(2);
  const Real l2 = (a + root) * s / Real(2);
  out[0] = std::min(l1, l2);
  out[1] = std::max(l1, l2);
}

namespace detail {

// The part of Q along the cell's flow direction e (`streamwise`) and the normal components of
// that part and of the rest.
template <typename Real>
struct LateralSplit {
  Real streamwise[2];
  Real along;       // streamwise · n
  Real transverse;  // (Q - streamwise) · n
};

template <typename Real>
PARLOOP_HOST_DEVICE inline LateralSplit<Real> splitLaterally(const Real* Q, const Real* state, const Real* n) {
  Real e[2] = {state[1], state[2]};
  normalizeVector(e);
  const Real s = Q[0] * e[0] + Q[1] * e[1];
  LateralSplit<Real> split{{s * e[0], s * e[1]}, 0, 0};
  split.along = split.streamwise[0] * n[0] + split.streamwise[1] * n[1];
  split.transverse = (Q[0] - split.streamwise[0]) * n[0] + (Q[1] - split.streamwise[1]) * n[1];
  return split;
}

// The transverse flux: the upwind side's when both point the same way, else their sum.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real lateralFlux(Real tL, Real tR) {
  if (sign(tL) * sign(tR) > 0) return tL > 0 ? tL : tR;
  return tL + tR;
}

PARLOOP_HOST_DEVICE inline bool lateralOptions() {
  return intParameter(model::ParameterID::BedloadInts, 0) == 1 || intParameter(model::ParameterID::BedloadInts, 1) == 1;
}

// The weighted flux where it climbs from a lower cell into a higher one is at most what the lower
// (donor) cell's own flow carries across the edge: the downwind weight would otherwise let a
// fast neighbour, such as an outlet cell held at its reference level, empty a scour hole whose
// flow carries nothing, and the hole would deepen without end.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real liftedAtMostByDonor(Real weighted, Real aL, Real aR, Real bedL, Real bedR) {
  if (weighted > 0 && bedL < bedR) return std::fmin(weighted, std::fmax(aL, Real(0)));
  if (weighted < 0 && bedR < bedL) return std::fmax(weighted, std::fmin(aR, Real(0)));
  return weighted;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void upwindFluxes(const Real* n, const MorphologyEdgeCell<Real>& L, const MorphologyEdgeCell<Real>& R,
                                             Real* out) {
  const int count = grainClassCount();
  Real QL[2 * maxGrainClasses] = {}, QR[2 * maxGrainClasses] = {};
  gatherGrainVectors(count, L.capacity[0], L.capacity[1], L.capacity[2], L.capacity[3], QL);
  gatherGrainVectors(count, R.capacity[0], R.capacity[1], R.capacity[2], R.capacity[3], QR);
  const Real alpha = realParameter<Real>(model::ParameterID::BedloadUpwindFactor);
  const Real invPorosity = realParameter<Real>(model::ParameterID::InvBedPorosity);
  const bool lateral = lateralOptions();
  for (int i = 0; i < count && i < maxGrainClasses; ++i) {
    Real aL = QL[2 * i] * n[0] + QL[2 * i + 1] * n[1];
    Real aR = QR[2 * i] * n[0] + QR[2 * i + 1] * n[1];
    if (std::fabs(aL) <= Thresholds<Real>::tiny && std::fabs(aR) <= Thresholds<Real>::tiny) continue;
    Real lambda = 0;
    if (lateral) {
      const LateralSplit<Real> sL = splitLaterally(QL + 2 * i, L.state, n);
      const LateralSplit<Real> sR = splitLaterally(QR + 2 * i, R.state, n);
      aL = sL.along;
      aR = sR.along;
      lambda = lateralFlux(sL.transverse, sR.transverse);
    }
    const Real weighted = aL >= 0 ? alpha * aL + (Real(1) - alpha) * aR : (Real(1) - alpha) * aL + alpha * aR;
    out[i] = (liftedAtMostByDonor(weighted, aL, aR, L.bed, R.bed) + lambda) * invPorosity;
  }
}

// One grain class (group 1).
template <typename Real>
PARLOOP_HOST_DEVICE inline void hllFlux(const Real* n, const MorphologyEdgeCell<Real>& L, const MorphologyEdgeCell<Real>& R, Real* out) {
  const Real* QL = L.capacity[0];
  const Real* QR = R.capacity[0];
  Real FL = QL[0] * n[0] + QL[1] * n[1];
  Real FR = QR[0] * n[0] + QR[1] * n[1];
  if (std::fabs(FL) <= Thresholds<Real>::tiny && std::fabs(FR) <= Thresholds<Real>::tiny) return;
  Real dqL[2] = {L.derivative[0][0], L.derivative[0][1]};
  Real dqR[2] = {R.derivative[0][0], R.derivative[0][1]};
  Real lambda = 0;
  if (lateralOptions()) {
    const LateralSplit<Real> sL = splitLaterally(QL, L.state, n);
    const LateralSplit<Real> sR = splitLaterally(QR, R.state, n);
    FL = sL.along;
    FR = sR.along;
    lambda = lateralFlux(sL.transverse, sR.transverse);
    const LateralSplit<Real> dL = splitLaterally(dqL, L.state, n);
    const LateralSplit<Real> dR = splitLaterally(dqR, R.state, n);
    dqL[0] = dL.streamwise[0], dqL[1] = dL.streamwise[1];
    dqR[0] = dR.streamwise[0], dqR[1] = dR.streamwise[1];
  }
  Real speedsL[2], speedsR[2];
  estimateMorphodynamicWaveSpeeds(n, L.state, L.bed, dqL, speedsL);
  estimateMorphodynamicWaveSpeeds(n, R.state, R.bed, dqR, speedsR);
  const Real SL = std::min(speedsL[0], speedsR[0]);
  const Real SR = std::max(speedsL[1], speedsR[1]);
  const Real riemann = physics::hllFlux(SL, SR, FL, FR, L.bed, R.bed);
  out[0] = (riemann + lambda) * realParameter<Real>(model::ParameterID::InvBedPorosity);
}

}  // namespace detail

// out[0 .. NGrains - 1] (a zeroed 10-slot array) = the class fluxes of the edge with normal n.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeMorphologyEdgeFlux(const Real* n, const MorphologyEdgeCell<Real>& L,
                                                          const MorphologyEdgeCell<Real>& R, Real* out) {
  if (L.wet == 0 || R.wet == 0) return;
  if (intParameter(model::ParameterID::BedloadFluxType) == model::morphology::UpwindBedloadSolver) {
    detail::upwindFluxes(n, L, R, out);
  } else {
    detail::hllFlux(n, L, R, out);
  }
}

// Stores the class fluxes: all classes with the upwind scheme, class 1 alone with the HLL solver.
template <typename Real>
PARLOOP_HOST_DEVICE inline void storeMorphologyFluxes(const Real* out, Real* fluxes1, Real* fluxes2, Real* fluxes3, Real* fluxes4) {
  if (intParameter(model::ParameterID::BedloadFluxType) == model::morphology::UpwindBedloadSolver) {
    scatterGrainFractions(grainClassCount(), out, fluxes1, fluxes2, fluxes3, fluxes4);
  } else {
    *fluxes1 = out[0];
  }
}

// Arguments in loop order, left cell before right; charSize and the Chezy values are not used.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_InternalFluxes(
    const Real* normVect, const Real* /*charSize*/, const int* wetL, const int* wetR, const Real* stateL,
    const Real* stateR, const Real* bedL, const Real* bedR, const Real* /*chezyL*/, const Real* /*chezyR*/,
    const Real* capacity1L, const Real* capacity1R, const Real* capacity2L, const Real* capacity2R,
    const Real* capacity3L, const Real* capacity3R, const Real* capacity4L, const Real* capacity4R,
    const Real* derivative1L, const Real* derivative1R, const Real* derivative2L, const Real* derivative2R,
    const Real* derivative3L, const Real* derivative3R, const Real* derivative4L, const Real* derivative4R,
    Real* fluxes1, Real* fluxes2, Real* fluxes3, Real* fluxes4) {
  const MorphologyEdgeCell<Real> L{*wetL, stateL, *bedL, {capacity1L, capacity2L, capacity3L, capacity4L},
                                   {derivative1L, derivative2L, derivative3L, derivative4L}};
  const MorphologyEdgeCell<Real> R{*wetR, stateR, *bedR, {capacity1R, capacity2R, capacity3R, capacity4R},
                                   {derivative1R, derivative2R, derivative3R, derivative4R}};
  Real out[maxGrainClasses] = {};
  computeMorphologyEdgeFlux(normVect, L, R, out);
  storeMorphologyFluxes(out, fluxes1, fluxes2, fluxes3, fluxes4);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_WallFluxes(Real* fluxes1, Real* fluxes2, Real* fluxes3, Real* fluxes4) {
  const Real zero[maxGrainClasses] = {};
  scatterGrainFractions(grainClassCount(), zero, fluxes1, fluxes2, fluxes3, fluxes4);
}

}  // namespace kernels
