// The fixed-bed correction: the four loops that scale down the sediment fluxes leaving a cell of
// `CellsFix` until the bed they would give at the end of the step lies no lower than the cell's
// fixed bed (FixBedEl). The launches of the bed-load fluxes (MorFixBedCorrection) and of the
// gravitational fluxes (MorGravTrspFixBed) run them on their own flux groups, in passes: Init
// sets every edge's factor to 1, Correction predicts each fixed-bed cell's bed (NewBedEl) and
// multiplies the factors of its outgoing edges, Apply scales the fluxes, FindMax keeps the
// largest remaining overdraft. The factors of successive passes multiply through the fluxes; a
// flux is only ever scaled down, never turned.
//
// Fluxes are per class and unit edge length, positive from the edge's left cell to its right;
// EdgeSign is +1 where the cell is the edge's left cell, so sᵢ Fᵢₖ > 0 leaves the cell.
#pragma once

#include <algorithm>
#include <cstdio>

#include "kernels/Numerics.h"
#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The driving iteration of a launch: runs pass(findMax, largest) while the largest overdraft
// exceeds the accuracy and fewer than maxIterations passes have run. A pass runs Init,
// Correction and Apply and, when findMax is true (maxIterations above 1), FindMax into largest,
// which it finds set to the accuracy. Returns the number of passes.
template <typename Real, typename Pass>
inline int runFixedBedPasses(Real accuracy, int maxIterations, const Pass& pass) {
  Real largest = Thresholds<Real>::huge;
  int passes = 0;
  for (; largest > accuracy && passes < maxIterations; ++passes) {
    largest = accuracy;
    pass(maxIterations > 1, largest);
  }
  return passes;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_FixedBedCorrectionInit(Real* fluxMFct) {
  *fluxMFct = Real(1);
}

// enumerator: absent unless in debug mode; fluxesG1 .. 4: each edge's fraction group, null where
// the class count uses no group; fluxMFct: each edge's factor, multiplied where the edge drains a
// cell that would fall below its fixed bed.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_FixedBedCorrection(const int* enumerator, const Real* dt, const Real* geomArea,
                                                                     const Real* bottomEl, const Real* fixBedEl, const int* edgeSign,
                                                                     const Real* const* geomLeng, Real* newBedEl,
                                                                     const Real* const* fluxes1, const Real* const* fluxes2,
                                                                     const Real* const* fluxes3, const Real* const* fluxes4,
                                                                     Real* const* fluxMFct) {
  const int n = storedGrainClasses();
  Real rows[3 * maxGrainClasses] = {};
  for (int i = 0; i < 3; ++i) {
    fillKernelArgumentRow(n, fluxes1 ? fluxes1[i] : nullptr, fluxes2 ? fluxes2[i] : nullptr,
                          fluxes3 ? fluxes3[i] : nullptr, fluxes4 ? fluxes4[i] : nullptr, i, rows);
  }
  Real net = 0, gross = 0, edgeTotal[3] = {};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < n; ++k) {
      const Real f = rows[i * maxGrainClasses + k];
      const Real out = f * edgeSign[i] * *geomLeng[i];
      net += out;
      if (out > Real(0)) gross += out;
      edgeTotal[i] += *geomLeng[i] * f;
    }
  }
  const Real b = *dt / *geomArea;
  *newBedEl = *bottomEl - b * net;
  const Real overdraft = *fixBedEl - *newBedEl;
  if (overdraft <= Real(0)) return;
  if (enumerator != nullptr) std::printf("overdraft in cell %i by dz = %f [m]\n", *enumerator, double(overdraft));
  // Without outgoing fluxes no edge is reduced whatever the factor.
  const Real drained = b * gross;
  const Real factor = drained > Real(0) ? std::clamp(Real(1) - overdraft / drained, Real(0), Real(1)) : Real(0);
  for (int i = 0; i < 3; ++i) {
    if (edgeSign[i] * edgeTotal[i] > Real(0)) *fluxMFct[i] *= factor;
  }
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_FixedBedCorrectionApply(const Real* fluxMFct, Real* fluxes1, Real* fluxes2,
                                                                          Real* fluxes3, Real* fluxes4) {
  const int n = storedGrainClasses();
  Real values[maxGrainClasses] = {};
  gatherGrainFractions<Real>(n, fluxes1, fluxes2, fluxes3, fluxes4, values);
  for (int k = 0; k < n; ++k) values[k] *= *fluxMFct;
  scatterGrainFractions(n, values, fluxes1, fluxes2, fluxes3, fluxes4);
}

// largest: the thread's maximum, started at the launch's value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_FixedBedCorrectionFindMax(const Real* fixBedEl, const Real* newBedEl, Real* largest) {
  *largest = std::max(*largest, std::max(*fixBedEl - *newBedEl, Real(0)));
}

}  // namespace kernels
