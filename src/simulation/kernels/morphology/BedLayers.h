// The bed layer stack of a cell with several grain classes and its update when the bed moves.
//
// From the bottom: the floor SubLayEl[1] (nothing below takes part), sublayer 1 up to SubLayEl[0],
// sublayer 0 up to the active-layer bottom, the active layer of thickness AcLThick up to the bed.
// SubLayId is 0 when both sublayers hold material, 1 when the active layer lies on sublayer 1
// (sublayer 0 empty, its bottom at the active-layer bottom). Fractions are 10-slot arrays (the
// sublayers a 2 x 10 table, row 0 sublayer 0); the callers gather them from the fraction groups,
// call `updateBedLayers` with the cell's old bed and thickness and store the new ones after.
//
// Every class keeps its volume: what the active layer loses or gains in a step (the loss of each
// class as bed thickness) comes from or goes into the sublayers as the active-layer bottom
// moves, top down when it sinks, bottom up when it rises (sublayer 1 filled to
// MaxSublayerThickness, the rest into sublayer 0, both with the active layer's composition
// before the step). Only a bed that reaches the floor resets the sublayers; material below the
// floor is not kept. Tolerances are the precision's threshold (1e-12 m in double precision).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"

namespace kernels {

// Slots NGrains to 9 become 0; the others are divided by their sum unless it is exactly 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline void normalizeFractions(Real* fractions) {
  const int n = storedGrainClasses();
  for (int k = std::max(n, 0); k < maxGrainClasses; ++k) fractions[k] = Real(0);
  Real sum = 0;
  for (int k = 0; k < n; ++k) sum += fractions[k];
  if (sum == Real(0)) return;
  for (int k = 0; k < n; ++k) fractions[k] /= sum;
}

// The active-layer thickness for a new bed elevation by ActiveLayerType (GrainSizes.h), d90 of
// the fractions before the step, limited at the floor.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real activeLayerThickness(Real newBed, Real floor, const Real* activeFractions) {
  using model::ParameterID;
  const Real thickness = activeLayerThicknessByRule(
      intParameter(ParameterID::ActiveLayerType), realParameter<Real>(ParameterID::ActiveLayerThickness),
      realParameter<Real>(ParameterID::ActiveLayerFactor), grainSizeAtFraction(activeFractions, Real(0.9)),
      realParameter<Real>(ParameterID::MeanGrainSize));
  return limitActiveLayerAtFloor(thickness, newBed, floor);
}

namespace detail {

// The layer state of one cell during an update; amount[k]: class k's thickness in the active layer.
template <typename Real>
struct BedLayerStep {
  Real newBed, newActive, oldBottom, newBottom;
  Real amount[maxGrainClasses];
  int* subLayerId;
  Real* subLayerEl;      // [0] bottom of sublayer 0, [1] the floor
  Real* activeFractions;
  Real* subFractions;    // 2 x 10

  PARLOOP_HOST_DEVICE int classes() const { return storedGrainClasses(); }
  PARLOOP_HOST_DEVICE Real* row(int i) const { return subFractions + i * maxGrainClasses; }
  PARLOOP_HOST_DEVICE Real settled() const { return std::max(newBottom, subLayerEl[1]); }
};

// The active layer reaches deeper: it takes sublayer material top down.
template <typename Real>
PARLOOP_HOST_DEVICE inline void erodeSublayers(BedLayerStep<Real>& s) {
  const Real tiny = Thresholds<Real>::tiny;
  Real d = s.newBottom - s.oldBottom;  // negative
  for (int i = *s.subLayerId; i < 2; ++i) {
    if (std::fabs(d) < tiny) break;
    const Real g = i == 1 ? d : -std::min(s.oldBottom - s.subLayerEl[0], std::fabs(d));
    if (std::fabs(g) >= tiny) {
      for (int k = 0; k < s.classes(); ++k) s.amount[k] += std::fabs(g) * s.row(i)[k];
      if (s.subLayerEl[i] > s.newBottom) {
        for (int k = 0; k < s.classes(); ++k) s.row(i)[k] = Real(0);
        s.subLayerEl[i] = s.settled();
      }
      d -= g;
      for (int j = 0; j < i; ++j) s.subLayerEl[j] = s.settled();
    }
    if (std::fabs(d) >= tiny) ++*s.subLayerId;
  }
}

// Mixes thickness `added` of the active layer's composition into sublayer row `row` of thickness
// `present`, and takes it from the active layer's amounts.
template <typename Real>
PARLOOP_HOST_DEVICE inline void depositInto(BedLayerStep<Real>& s, int row, Real present, Real added) {
  Real* f = s.row(row);
  for (int k = 0; k < s.classes(); ++k) {
    f[k] = std::max(present * f[k] + added * s.activeFractions[k], Real(0)) / (present + added);
    s.amount[k] -= added * s.activeFractions[k];
  }
  normalizeFractions(f);
}

// The active layer rises: it leaves material to the sublayers bottom up. `top` is the top of the
// material below the active layer: sublayer 1 grows to MaxSublayerThickness at most, and what
// remains starts sublayer 0 on top of it.
template <typename Real>
PARLOOP_HOST_DEVICE inline void depositSublayers(BedLayerStep<Real>& s) {
  const Real tiny = Thresholds<Real>::tiny;
  Real c = s.newBottom - s.oldBottom;  // positive
  Real top = s.oldBottom;
  for (int j = *s.subLayerId; j >= 0; --j) {
    const Real present = std::max(top - s.subLayerEl[j], Real(0));
    if (j == 0) {
      depositInto(s, 0, present, c);
      break;
    }
    if (c < tiny) break;
    const Real g = std::min(std::max(realParameter<Real>(model::ParameterID::MaxSublayerThickness) - present, Real(0)), c);
    if (g > tiny) {
      depositInto(s, j, present, g);
      c -= g;
      top += g;
      for (int i = 0; i < j; ++i) s.subLayerEl[i] = std::max(c < tiny ? s.newBottom : top, s.subLayerEl[1]);
    }
    if (c < tiny) break;
    --*s.subLayerId;
  }
}

}  // namespace detail

// loss[k]: class k's net loss in the step as bed thickness (negative for deposition).
template <typename Real>
PARLOOP_HOST_DEVICE inline void updateBedLayers(Real newBed, Real oldBed, Real newActive, Real oldActive, const Real* loss,
                                                int* subLayerId, Real* subLayerEl, Real* activeFractions, Real* subFractions) {
  detail::BedLayerStep<Real> s{newBed, newActive, oldBed - oldActive, newBed - newActive, {}, subLayerId,
                               subLayerEl, activeFractions, subFractions};
  const int n = s.classes();
  for (int k = 0; k < n; ++k) s.amount[k] = oldActive * activeFractions[k] - loss[k];

  if (newBed <= subLayerEl[1]) {  // the floor is reached: no sublayers remain
    *subLayerId = 0;
    subLayerEl[0] = subLayerEl[1];
    for (int k = 0; k < n; ++k) s.row(0)[k] = s.row(1)[k] = Real(0);
    return;
  }
  const Real tiny = Thresholds<Real>::tiny;
  if (s.oldBottom - s.newBottom >= tiny) detail::erodeSublayers(s);
  if (s.newBottom - s.oldBottom >= tiny) detail::depositSublayers(s);
  // A vanishing active layer keeps its fractions.
  if (newActive < tiny) return;
  for (int k = 0; k < n; ++k) activeFractions[k] = std::max(s.amount[k] / newActive, Real(0));
  normalizeFractions(activeFractions);
}

}  // namespace kernels
