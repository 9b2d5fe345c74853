// Body of the bed-load transport capacity of the cells (`kernel_MORPHOLOGY_CalcBedloadTransport`):
// per class the capacity Φ_i and its derivative Φ'_i (BedloadCapacity.h), stored as vectors
// Φ_i e_i and Φ'_i e_i in `BedTCap` and `BedTDer`. The direction e_i follows the discharge and,
// with the options of `BedloadInts`, turns per class by atan(G_i + K_c): G_i the lateral bed
// slope after Talmon et al. (1995), K_c the flow curvature after Engelund.
//
// The specific discharge the capacity sees is that of the water crossing the cell in the step
// (`crossingDischarge`), not the cell's stored discharge. The hydrostatic reconstruction of the
// edges hands a cell lying below its neighbours the velocity of the flow over their rims: a
// scour hole would keep its discharge growing with its depth and dig on without end, and a
// triangle lowered a little would speed up rather than slow down, so that the bed of a steep
// reach breaks into cell-to-cell oscillations. The water crossing the cells is what continuity
// passes on (in steady flow the discharge of the reach), and it slows where the flow deepens.
//
// The flags are host values: friction (FrictionOn), suspended load and vegetation (both only
// with friction); `ChezyCoe` is null without friction, `StrRatio` without vegetation. Without
// friction the friction factor is the smallest normal number, so every formula that depends on
// the bed shear stress gives no transport. The suspended-load flag and the settling velocity
// belong to the suspended-load closure and are not read here.
#pragma once

#include <cmath>

#include "kernels/morphology/BedloadCapacity.h"
#include "parloop/HostDevice.h"
#include "physics/BedloadDirection.h"

namespace kernels {

namespace detail {

// Turns the unit direction e by atan(t) counter-clockwise.
template <typename Real>
PARLOOP_HOST_DEVICE inline void turnDirection(const Real* e, Real t, Real* out) {
  const Real c = std::sqrt(Real(1) / (t * t + Real(1)));
  out[0] = (e[0] - e[1] * t) * c;
  out[1] = (e[0] * t + e[1]) * c;
}

}  // namespace detail

// The specific discharge of the water crossing a cell in the direction e (a unit vector): the
// volume fluxes F_i of its three edges (`FluxesHy`, per unit length) over its width across the
// flow, both counted on entry and on exit: Σ |F_i| L_i / Σ |n_i · e| L_i. A uniform flow gives
// back its own discharge on any triangle.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real crossingDischarge(const Real* const* fluxesHy, const Real* const* geomLeng,
                                                  const Real* const* normVect, const Real* e) {
  Real crossing = 0, width = 0;
  for (int i = 0; i < 3; ++i) {
    crossing += std::fabs(fluxesHy[i][0]) * *geomLeng[i];
    width += std::fabs(normVect[i][0] * e[0] + normVect[i][1] * e[1]) * *geomLeng[i];
  }
  return crossing * guardedInverse(width);
}

// fluxesHy, geomLeng, normVect: the cell's three edges, once the step's water fluxes are settled.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_CalcBedloadTransport(
    const int* frictionFlag, const int* /*suspensionFlag*/, const int* vegetationFlag, const Real* /*settlingVelocity*/,
    const Real* hydState, const Real* bottomEl, const Real* const* fluxesHy, const Real* const* geomLeng,
    const Real* const* normVect, const Real* chezyCoe, const Real* thetaCrt, const Real* bedGrdnt,
    const Real* flowCurv, const Real* theta1, const Real* theta2, const Real* theta3, const Real* theta4,
    const Real* fractions1, const Real* fractions2, const Real* fractions3, const Real* fractions4,
    const Real* strRatio, Real* capacity1, Real* capacity2, Real* capacity3, Real* capacity4, Real* derivative1,
    Real* derivative2, Real* derivative3, Real* derivative4) {
  using model::ParameterID;
  const int n = grainClassCount();
  Real f[maxGrainClasses] = {};
  gatherGrainFractions(n, fractions1, fractions2, fractions3, fractions4, f);
  const Real h = hydState[0] - *bottomEl;
  const Real stored = std::sqrt(hydState[1] * hydState[1] + hydState[2] * hydState[2]);
  const Real invStored = guardedInverse(stored);
  const Real e[2] = {hydState[1] * invStored, hydState[2] * invStored};
  const Real q = crossingDischarge(fluxesHy, geomLeng, normVect, e);
  const Real invH = guardedInverse(h);
  const Real cf = *frictionFlag == 1 ? guardedInverse(*chezyCoe) : noValue<Real>();
  const bool vegetation = *vegetationFlag == 1;

  Real capacity[maxGrainClasses] = {}, derivative[maxGrainClasses] = {};
  if (vegetation) {
    computeVegetatedBedloadCapacity(&q, &invH, &cf, thetaCrt, f, strRatio, capacity, derivative);
  } else {
    computeBedloadCapacity(&q, &invH, &cf, thetaCrt, f, capacity, derivative);
  }

  const bool lateralSlope = intParameter(ParameterID::BedloadInts, 0) == 1;
  const bool curvature = intParameter(ParameterID::BedloadInts, 1) == 1;
  Real theta[maxGrainClasses] = {};
  if (lateralSlope || curvature) {
    gatherGrainFractions(n, theta1, theta2, theta3, theta4, theta);
    if (vegetation) {
      for (int i = 0; i < n; ++i) theta[i] *= *strRatio;
    }
  }
  const Real curvatureTerm =
      curvature ? physics::bendDeviation(h, realParameter<Real>(ParameterID::BedloadCurvature), *flowCurv) : Real(0);
  // The bed slope across the flow towards its left.
  const Real leftSlope = bedGrdnt[1] * e[0] - bedGrdnt[0] * e[1];

  Real capacityVectors[2 * maxGrainClasses] = {}, derivativeVectors[2 * maxGrainClasses] = {};
  for (int i = 0; i < n && i < maxGrainClasses; ++i) {
    Real direction[2] = {e[0], e[1]};
    if (lateralSlope || curvature) {
      Real t = curvatureTerm;
      if (lateralSlope) {
        const Real ratio = std::fmin(realParameter<Real>(ParameterID::ThetaCritical) * guardedInverse(theta[i]), Real(1));
        t -= realParameter<Real>(ParameterID::BedloadLatSlopeFact) *
             std::pow(ratio, realParameter<Real>(ParameterID::BedloadLatSlopeExp)) * leftSlope;
      }
      detail::turnDirection(e, t, direction);
    }
    capacityVectors[2 * i] = capacity[i] * direction[0];
    capacityVectors[2 * i + 1] = capacity[i] * direction[1];
    derivativeVectors[2 * i] = derivative[i] * direction[0];
    derivativeVectors[2 * i + 1] = derivative[i] * direction[1];
  }
  scatterGrainVectors(n, capacityVectors, capacity1, capacity2, capacity3, capacity4);
  scatterGrainVectors(n, derivativeVectors, derivative1, derivative2, derivative3, derivative4);
}

}  // namespace kernels
