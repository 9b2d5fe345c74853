// The morphological branch of the explicit Euler update of a cell (body `kernel_GLOBAL_Update`
// once the morphology has started): besides the water and momentum of `balanceCellFluxes`, the
// bed-load fluxes of the cell's three edges (per class, in bed volume) move the bed, the active
// layer and, with several grain classes, the sublayers and all fractions (`updateBedLayers`).
// The depth changes by the water alone: the water surface follows the bed.
#pragma once

#include <algorithm>

#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/morphology/BedLayers.h"

namespace kernels {

// The fraction groups of one cell's layered bed; null where the class count uses no group.
template <typename Real>
struct BedLayerGroups {
  Real* active[4];
  Real* sublayer0[4];
  Real* sublayer1[4];
};

// fluxesM[g][i]: fraction group g + 1 of edge i's bed-load fluxes (null for unused groups).
template <typename Real>
inline void updateCellMorphology(const int* enumerator, Real dt, const Real* geomArea, const Real* const* geomLeng,
                                 const Real* const* fluxesHy, const Real* const* const* fluxesM,
                                 const int* edgeSign, Real* acLThick, Real* subLayEl, int* subLayId,
                                 Real* hydState, Real* bottomEl, const BedLayerGroups<Real>& groups, int* isWetted,
                                 int* check) {
  const int n = grainClassCount();
  const Real w = dt / *geomArea;
  const CellFluxBalance<Real> b = balanceCellFluxes(geomLeng, fluxesHy, edgeSign);

  Real edgeFluxes[3 * maxGrainClasses] = {};
  for (int i = 0; i < 3; ++i) {
    fillKernelArgumentRow(n, fluxesM[0] ? fluxesM[0][i] : nullptr, fluxesM[1] ? fluxesM[1][i] : nullptr,
                          fluxesM[2] ? fluxesM[2][i] : nullptr, fluxesM[3] ? fluxesM[3][i] : nullptr, i, edgeFluxes);
  }
  Real loss[maxGrainClasses] = {};
  Real S = 0;
  for (int j = 0; j < n && j < maxGrainClasses; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Real outflow = edgeSign[i] * edgeFluxes[i * maxGrainClasses + j] * *geomLeng[i];
      loss[j] += outflow * w;
      S += outflow;
    }
  }
  const Real oldBed = *bottomEl;
  const Real newBed = S != Real(0) ? oldBed - S * w : oldBed;

  Real active = *acLThick;
  if (n < 2) {
    active = limitActiveLayerAtFloor(active, newBed, subLayEl[1]);
  } else {
    Real fractions[maxGrainClasses] = {}, sublayers[2 * maxGrainClasses] = {};
    const BedLayerGroups<Real>& g = groups;
    gatherGrainFractions<Real>(n, g.active[0], g.active[1], g.active[2], g.active[3], fractions);
    fillKernelArgumentRow<Real>(n, g.sublayer0[0], g.sublayer0[1], g.sublayer0[2], g.sublayer0[3], 0, sublayers);
    fillKernelArgumentRow<Real>(n, g.sublayer1[0], g.sublayer1[1], g.sublayer1[2], g.sublayer1[3], 1, sublayers);
    active = activeLayerThickness(newBed, subLayEl[1], fractions);
    updateBedLayers(newBed, oldBed, active, *acLThick, loss, subLayId, subLayEl, fractions, sublayers);
    scatterGrainFractions(n, fractions, g.active[0], g.active[1], g.active[2], g.active[3]);
    scatterGrainFractionRow(n, sublayers, 0, g.sublayer0[0], g.sublayer0[1], g.sublayer0[2], g.sublayer0[3]);
    scatterGrainFractionRow(n, sublayers, 1, g.sublayer1[0], g.sublayer1[1], g.sublayer1[2], g.sublayer1[3]);
  }
  *acLThick = active;
  hydState[0] -= w * (b.water + S);
  hydState[1] -= w * b.momentumX;
  hydState[2] -= w * b.momentumY;
  *bottomEl = newBed;
  const bool passed = classifyUpdatedCell(newBed, enumerator, hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

}  // namespace kernels
