// The morphological branch of the explicit Euler update of a cell (body `kernel_GLOBAL_Update`
// once the morphology has started): besides the water and momentum of `balanceCellFluxes`, the
// bed-load fluxes of the cell's three edges (per class, in bed volume) move the bed, the active
// layer and, with several grain classes, the sublayers and all fractions (`updateBedLayers`).
// The depth changes by the water alone: the water surface follows the bed. The net outflow of
// sediment (`cellSedimentOutflow`) and the layer move (`moveCellLayers`) serve the other kernels
// that change the bed as well (gravitational transport, sources).
#pragma once

#include <algorithm>

#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/morphology/BedLayers.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The fraction groups of one cell's layered bed; null where the class count uses no group.
template <typename Real>
struct BedLayerGroups {
  Real* active[4];
  Real* sublayer0[4];
  Real* sublayer1[4];
};

// The net sediment outflow of a cell over its three edges (per class and unit length, bed
// volume), returned as N = Σₖ Σᵢ sᵢ Fᵢₖ Lᵢ; loss[k] += w Σᵢ sᵢ Fᵢₖ Lᵢ, the bed thickness class k
// loses with w = dt / area. fluxes[g][i]: fraction group g + 1 of edge i (null for unused groups).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real cellSedimentOutflow(Real w, const Real* const* geomLeng, const Real* const* const* fluxes,
                                                    const int* edgeSign, Real* loss) {
  const int n = grainClassCount();
  Real edgeFluxes[3 * maxGrainClasses] = {};
  for (int i = 0; i < 3; ++i) {
    fillKernelArgumentRow(n, fluxes[0] ? fluxes[0][i] : nullptr, fluxes[1] ? fluxes[1][i] : nullptr,
                          fluxes[2] ? fluxes[2][i] : nullptr, fluxes[3] ? fluxes[3][i] : nullptr, i, edgeFluxes);
  }
  Real S = 0;
  for (int j = 0; j < n && j < maxGrainClasses; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Real outflow = edgeSign[i] * edgeFluxes[i * maxGrainClasses + j] * *geomLeng[i];
      loss[j] += outflow * w;
      S += outflow;
    }
  }
  return S;
}

// The layers of a cell whose bed moves from oldBed to newBed, class k losing loss[k] of bed
// thickness (negative: gaining): with one class only the active layer is limited at the floor;
// with several the active layer takes its thickness rule and `updateBedLayers` moves every
// class between the layers. Stores the new AcLThick and fractions; the bed is the caller's.
template <typename Real>
PARLOOP_HOST_DEVICE inline void moveCellLayers(Real newBed, Real oldBed, const Real* loss, Real* acLThick, Real* subLayEl,
                                               int* subLayId, const BedLayerGroups<Real>& g) {
  const int n = grainClassCount();
  Real active = *acLThick;
  if (n < 2) {
    active = limitActiveLayerAtFloor(active, newBed, subLayEl[1]);
  } else {
    Real fractions[maxGrainClasses] = {}, sublayers[2 * maxGrainClasses] = {};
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
}

// fluxesM[g][i]: fraction group g + 1 of edge i's bed-load fluxes (null for unused groups).
template <typename Real>
PARLOOP_HOST_DEVICE inline void updateCellMorphology(const int* enumerator, Real dt, const Real* geomArea, const Real* const* geomLeng,
                                                     const Real* const* fluxesHy, const Real* const* const* fluxesM,
                                                     const int* edgeSign, Real* acLThick, Real* subLayEl, int* subLayId,
                                                     Real* hydState, Real* bottomEl, const BedLayerGroups<Real>& groups, int* isWetted,
                                                     int* check) {
  const Real w = dt / *geomArea;
  const CellFluxBalance<Real> b = balanceCellFluxes(geomLeng, fluxesHy, edgeSign);
  Real loss[maxGrainClasses] = {};
  const Real S = cellSedimentOutflow(w, geomLeng, fluxesM, edgeSign, loss);
  const Real oldBed = *bottomEl;
  const Real newBed = S != Real(0) ? oldBed - S * w : oldBed;
  moveCellLayers(newBed, oldBed, loss, acLThick, subLayEl, subLayId, groups);
  hydState[0] -= w * (b.water + S);
  hydState[1] -= w * b.momentumX;
  hydState[2] -= w * b.momentumY;
  *bottomEl = newBed;
  const bool passed = classifyUpdatedCell(newBed, enumerator, hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

}  // namespace kernels
