// Bodies of the bed gradient and of the local-slope correction of the critical Shields parameter.
//
// `kernel_MORPHOLOGY_CalcBedGradient` (BedGradientType 1, "secondary_mesh") differentiates the
// bed from the neighbours' centroids and elevations (`computeBedGradient`); type 2
// ("area_weighted") sums (z_k - z) times the cell's geometric weights of neighbour k; any other
// type leaves `BedGrdnt` as it is. The neighbour-geometry arguments are null unless the type is 1.
//
// `kernel_MORPHOLOGY_LocalBedSlope` multiplies the critical value by the factor of the bed's
// streamwise slope S_s and transverse slope S_n against the flow (physics/Shields.h): Van Rijn
// (1989) (IncipientMotType 1), along times across the flow, or Chen et al. (2010) (2). It starts from ThetaCritical for the constant
// approach without vegetation, else from the cell's own value, which kernel 13 must have
// rewritten since the last correction.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/PlaneGradient.h"
#include "kernels/hydraulics/WetDry.h"
#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"
#include "physics/Shields.h"

namespace kernels {

// The gradient of the bed of a cell from its neighbours (`computeNeighbourGradient`).
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeBedGradient(int trueNeighbours, Real zCell, const Real* const* zNeighbours,
                                                   const Real* const* neighbourCentroids, const Real* const* distances,
                                                   const Real* const* unitVectors, Real* out) {
  const Real z[3] = {*zNeighbours[0], *zNeighbours[1], *zNeighbours[2]};
  computeNeighbourGradient(trueNeighbours, zCell, z, neighbourCentroids, distances, unitVectors, out);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_CalcBedGradient(const Real* const* coordinates, const int* nrTrueNb,
                                                                  const Real* const* distCent, const Real* const* unitCent,
                                                                  const Real* bottomEl, const Real* const* neighbourBottomEl,
                                                                  const Real* geomWght, Real* bedGrdnt) {
  switch (intParameter(model::ParameterID::BedGradientType)) {
    case 1:
      computeBedGradient(*nrTrueNb, *bottomEl, neighbourBottomEl, coordinates, distCent, unitCent, bedGrdnt);
      break;
    case 2:
      bedGrdnt[0] = Real(0);
      bedGrdnt[1] = Real(0);
      for (int k = 0; k < 3; ++k) {
        const Real difference = *neighbourBottomEl[k] - *bottomEl;
        bedGrdnt[0] += difference * geomWght[2 * k];
        bedGrdnt[1] += difference * geomWght[2 * k + 1];
      }
      break;
    default: break;
  }
}

// The factor of the critical value on a bed of streamwise slope sS and transverse slope sN.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real localSlopeFactor(Real sS, Real sN) {
  using model::ParameterID;
  const Real phi = realParameter<Real>(ParameterID::ReposeAngle);
  const Real tanPhi = std::tan(phi);
  const Real beta = std::atan(sS);
  if (intParameter(ParameterID::IncipientMotType) == 2) return physics::chenSlopeFactor(beta, std::atan(sN), tanPhi);
  return physics::vanRijnLongitudinalFactor(sS, beta, phi) * physics::vanRijnLateralFactor(sN, tanPhi);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_LocalBedSlope(const Real* hydState, const Real* bottomEl, const Real* bedGrdnt,
                                                                Real* thetaCrt) {
  using model::ParameterID;
  const bool constant = intParameter(ParameterID::ThetaCriticalType) == 2 &&
                        intParameter(ParameterID::VegetationOn) != 1;
  const Real theta0 = constant ? realParameter<Real>(ParameterID::ThetaCritical) : *thetaCrt;
  if (!isWetDepth(hydState[0] - *bottomEl)) {
    *thetaCrt = theta0;
    return;
  }
  Real e[2] = {hydState[1], hydState[2]};
  normalizeVector(e);
  const Real sS = bedGrdnt[0] * e[0] + bedGrdnt[1] * e[1];
  const Real sN = bedGrdnt[0] * e[1] - bedGrdnt[1] * e[0];
  *thetaCrt = theta0 * std::max(localSlopeFactor(sS, sN), Real(0));
}

}  // namespace kernels
