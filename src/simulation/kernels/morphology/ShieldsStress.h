// Bodies of the cell kernels that prepare the Shields stresses of the bed-load formulas:
//
//   kernel_MORPHOLOGY_InitializeCellFeatures  flow curvature and bed gradient start at 0 (the
//                                             curvature only where `clearCurvature`: a re-run
//                                             keeps the one its results file kept)
//   kernel_MORPHOLOGY_CalcCritShieldsStress   critical Shields parameter of the cell: Yalin and
//                                             da Silva (2001) from the mean diameter
//                                             (ThetaCriticalType 1, physics/Shields.h) or
//                                             ThetaCritical, blended
//                                             towards VegThetaCritical by the belowground
//                                             biomass where vegetation is rooted
//   kernel_MORPHOLOGY_CalcShieldsStress       Shields parameter of every class,
//                                             c_f u^2 / ((s - 1) g d_i), 0 on a dry cell
//
// The group arguments (fractions, Shields parameters) are null for the groups the class count
// does not use; `VegState` is null unless VegetationOn is 1.
#pragma once

#include <cmath>

#include "kernels/hydraulics/WetDry.h"
#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"
#include "physics/Shields.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_InitializeCellFeatures(const int* clearCurvature, Real* flowCurv,
                                                                         Real* bedGrdnt) {
  if (*clearCurvature != 0) *flowCurv = Real(0);
  bedGrdnt[0] = Real(0);
  bedGrdnt[1] = Real(0);
}

// vegState: (aboveground biomass density, belowground biomass density, rooting depth).
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_CalcCritShieldsStress(const Real* fractions1, const Real* fractions2,
                                                                        const Real* fractions3, const Real* fractions4,
                                                                        const Real* vegState, Real* thetaCrt) {
  using model::ParameterID;
  Real theta;
  if (intParameter(ParameterID::ThetaCriticalType) == 1) {
    const int n = grainClassCount();
    Real f[maxGrainClasses] = {};
    Real d[maxGrainClasses] = {};
    gatherGrainFractions(n, fractions1, fractions2, fractions3, fractions4, f);
    copyGrainDiameters(n, d);
    theta = physics::yalinCriticalShields(dotProduct(n, d, f) * realParameter<Real>(ParameterID::YalinFactor));
  } else {
    theta = realParameter<Real>(ParameterID::ThetaCritical);
  }
  if (intParameter(ParameterID::VegetationOn) == 1 && vegState[2] > 0) {
    theta += (realParameter<Real>(ParameterID::VegThetaCritical) - theta) * vegState[1];
  }
  *thetaCrt = theta;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_CalcShieldsStress(const Real* hydState, const Real* bottomEl, const Real* chezyCoe,
                                                                    Real* theta1, Real* theta2, Real* theta3, Real* theta4) {
  using model::ParameterID;
  const int n = grainClassCount();
  Real theta[maxGrainClasses] = {};
  const Real h = hydState[0] - *bottomEl;
  if (isWetDepth(h)) {
    const Real q2 = hydState[1] * hydState[1] + hydState[2] * hydState[2];
    const Real invH = guardedInverse(h);
    const Real shearVelocitySquared = q2 * guardedInverse(*chezyCoe) * invH * invH;
    const Real reducedGravity =
        realParameter<Real>(ParameterID::SedRelDensity) * realParameter<Real>(ParameterID::Gravity);
    Real d[maxGrainClasses] = {};
    copyGrainDiameters(n, d);
    for (int i = 0; i < n && i < maxGrainClasses; ++i)
      theta[i] = physics::shieldsParameter(shearVelocitySquared, reducedGravity, d[i]);
  }
  scatterGrainFractions(n, theta, theta1, theta2, theta3, theta4);
}

}  // namespace kernels
