// The grain-size rules of a bed mixture that the setup (initial bed layers, median grain size)
// and the morphology kernels share: the grain size at a cumulative fraction (d50, d90) and the
// active-layer thickness with its floor limit. They take the grain classes and parameters as
// arguments, so the setup instantiates them with double on its own tables and the kernels with
// the run's real type on the run's parameters.
#pragma once

#include <algorithm>

#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The grain size at which the cumulative fraction of the first `count` classes reaches x, linear
// within the size range (lower(k), upper(k)) of the class k where it does; 0 when x lies below 0
// or at or above the total of the fractions.
template <typename Real, typename Lower, typename Upper>
PARLOOP_HOST_DEVICE inline Real grainSizeAtFraction(int count, const Real* fractions, Real x, Lower lower, Upper upper) {
  Real below = 0;
  for (int k = 0; k < count && k < model::morphology::MaxGrainClasses; ++k) {
    const Real above = below + fractions[k];
    if (below <= x && x < above) {
      const Real left = lower(k);
      return left + (upper(k) - left) * (x - below) / (above - below);
    }
    below = above;
  }
  return Real(0);
}

// An active layer of `thickness` on a bed at `bed`, shortened so that it does not reach below
// the floor of the layer system (0 when the bed lies at or below the floor).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real limitActiveLayerAtFloor(Real thickness, Real bed, Real floor) {
  if (floor > bed - thickness) return bed > floor ? bed - floor : Real(0);
  return thickness;
}

// The active-layer thickness by ActiveLayerType: the constant ActiveLayerThickness, or
// ActiveLayerFactor times max(d90, the first class's diameter); any other rule 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real activeLayerThicknessByRule(int rule, Real constantThickness, Real factor, Real d90, Real firstDiameter) {
  switch (rule) {
    case model::morphology::ConstantThickness: return constantThickness;
    case model::morphology::GrainSizeMultiple: return factor * std::max(d90, firstDiameter);
    default: return Real(0);
  }
}

}  // namespace kernels
