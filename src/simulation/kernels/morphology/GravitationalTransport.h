// Gravitational transport (bank collapse): where the bed of a cell lies above a neighbour's by
// more than the critical slope (CritcalAngleWet for a wet cell, CritcalAngleDry for a dry one,
// both stored as tangents), material slides down until the slopes are back at the critical
// value. Three loops: GravTrspCalcFluxes adds each cell's sliding volumes, with the composition
// of its active layer, to the gravitational fluxes of its edges (a volume per edge length and
// step, so that the update's multiplication by the same step restores it); GravTrspUpdate moves
// every cell's bed and layers by them, the water surface with the bed; GravTrspResetFluxes sets
// them back to 0.
#pragma once

#include <algorithm>

#include "kernels/Numerics.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/morphology/BedUpdate.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The volume that slides from a cell into neighbour i over one update, bed volume.
// zNeighbours, areas, distances: of the three neighbours (edge order); a neighbour at distance 0
// is never steep. criticalSlope: the tangent; maxLowering: the largest lowering of the cell.
template <typename Real>
PARLOOP_HOST_DEVICE inline void slidingVolumes(Real z, Real area, const Real* zNeighbours, const Real* areas, const Real* distances,
                                               Real criticalSlope, Real maxLowering, Real* volumes) {
  const Real tiny = Thresholds<Real>::tiny;
  bool steep[3] = {};
  Real weighted = area * z, total = area;
  for (int i = 0; i < 3; ++i) {
    volumes[i] = Real(0);
    const Real inverse = distances[i] < tiny ? Real(0) : Real(1) / distances[i];
    steep[i] = (z - zNeighbours[i]) * inverse > criticalSlope;
    if (!steep[i]) continue;
    weighted += areas[i] * (zNeighbours[i] + criticalSlope * distances[i]);
    total += areas[i];
  }
  if (!steep[0] && !steep[1] && !steep[2]) return;
  const Real level = total < tiny ? Real(0) : weighted / total;  // the cell's equilibrium level
  const Real lowering = z - level;
  if (lowering < realParameter<Real>(model::ParameterID::GravTrspDzMin)) return;
  Real limiter = Real(1);
  if (lowering > maxLowering) limiter = lowering < tiny ? Real(0) : maxLowering / lowering;
  for (int i = 0; i < 3; ++i) {
    if (steep[i]) volumes[i] = std::max(Real(0), (level - criticalSlope * distances[i] - zNeighbours[i]) * areas[i] * limiter);
  }
}

// isWettedNb: passed by the loop, not used (a cell's own wet state picks the angle).
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_GravTrspCalcFluxes(const Real* dt, const int* isWetted, const int* const* isWettedNb,
                                                                     const Real* geomArea, const Real* const* geomLeng,
                                                                     const Real* const* distCent, const Real* const* geomAreaNb,
                                                                     const Real* bottomEl, const Real* bottomEl0, const Real* bottomEl1,
                                                                     const Real* bottomEl2, const int* edgeSign, const Real* acLThick,
                                                                     const Real* active1, const Real* active2, const Real* active3,
                                                                     const Real* active4, Real* const* fluxes1, Real* const* fluxes2,
                                                                     Real* const* fluxes3, Real* const* fluxes4) {
  (void)isWettedNb;
  using model::ParameterID;
  const int n = storedGrainClasses();
  const Real interval = realParameter<Real>(ParameterID::GravTrspUpdateTime);
  Real maxLowering =
      realParameter<Real>(ParameterID::GravTrspDzDtMax) * (interval > Thresholds<Real>::tiny ? interval : *dt);
  if (n > 1) maxLowering = std::min(maxLowering, *acLThick);
  const Real criticalSlope = realParameter<Real>(*isWetted == 1 ? ParameterID::CritcalAngleWet : ParameterID::CritcalAngleDry);
  const Real zNeighbours[3] = {*bottomEl0, *bottomEl1, *bottomEl2};
  const Real areas[3] = {*geomAreaNb[0], *geomAreaNb[1], *geomAreaNb[2]};
  const Real distances[3] = {*distCent[0], *distCent[1], *distCent[2]};
  Real volumes[3];
  slidingVolumes(*bottomEl, *geomArea, zNeighbours, areas, distances, criticalSlope, maxLowering, volumes);
  if (volumes[0] == Real(0) && volumes[1] == Real(0) && volumes[2] == Real(0)) return;

  Real fractions[maxGrainClasses] = {};
  gatherGrainFractions<Real>(n, active1, active2, active3, active4, fractions);
  Real rows[3 * maxGrainClasses] = {};
  for (int i = 0; i < 3; ++i) {
    fillKernelArgumentRow<Real>(n, fluxes1 ? fluxes1[i] : nullptr, fluxes2 ? fluxes2[i] : nullptr,
                                fluxes3 ? fluxes3[i] : nullptr, fluxes4 ? fluxes4[i] : nullptr, i, rows);
    const Real perFlux = volumes[i] * edgeSign[i] / (*geomLeng[i] * *dt);
    for (int k = 0; k < n; ++k) rows[i * maxGrainClasses + k] += perFlux * fractions[k];
    scatterGrainFractionRow(n, rows, i, fluxes1 ? fluxes1[i] : nullptr, fluxes2 ? fluxes2[i] : nullptr,
                            fluxes3 ? fluxes3[i] : nullptr, fluxes4 ? fluxes4[i] : nullptr);
  }
}

// enumerator: absent unless in debug mode; check: the thread's OP_MIN value, lowered for a cell
// whose bed ends above its water surface.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_GravTrspUpdate(const int* enumerator, const Real* dt, const Real* geomArea,
                                                                 const Real* const* geomLeng, const Real* const* fluxes1,
                                                                 const Real* const* fluxes2, const Real* const* fluxes3,
                                                                 const Real* const* fluxes4, const int* edgeSign, Real* hydState,
                                                                 Real* bottomEl, Real* acLThick, Real* subLayEl, int* subLayId,
                                                                 Real* active1, Real* active2, Real* active3, Real* active4,
                                                                 Real* sublayer01, Real* sublayer02, Real* sublayer03, Real* sublayer04,
                                                                 Real* sublayer11, Real* sublayer12, Real* sublayer13, Real* sublayer14,
                                                                 int* isWetted, int* check) {
  const Real w = *dt / *geomArea;
  const Real* const* const fluxes[4] = {fluxes1, fluxes2, fluxes3, fluxes4};
  Real loss[maxGrainClasses] = {};
  const Real N = cellSedimentOutflow(w, geomLeng, fluxes, edgeSign, loss);
  const Real oldBed = *bottomEl;
  const Real newBed = N != Real(0) ? oldBed - w * N : oldBed;
  const BedLayerGroups<Real> groups{{active1, active2, active3, active4},
                                    {sublayer01, sublayer02, sublayer03, sublayer04},
                                    {sublayer11, sublayer12, sublayer13, sublayer14}};
  // With one class the layers stay as they are.
  if (grainClassCount() > 1) moveCellLayers(newBed, oldBed, loss, acLThick, subLayEl, subLayId, groups);
  hydState[0] -= w * N;
  *bottomEl = newBed;
  const bool passed = classifyUpdatedCell(newBed, enumerator, hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_GravTrspResetFluxes(Real* fluxes1, Real* fluxes2, Real* fluxes3, Real* fluxes4) {
  Real* const groups[4] = {fluxes1, fluxes2, fluxes3, fluxes4};
  for (int g = 0; g < 4; ++g) {
    if (groups[g] != nullptr) fillValues(groups[g], g + 1, Real(0));
  }
}

}  // namespace kernels
