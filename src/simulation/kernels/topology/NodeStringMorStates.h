// Body of the node-string morphological states: integrates, over the edges of a node string
// whose upstream cell is wet, the 23 values of its `MorState` that the boundary data read:
//
//   0        conveyance of the wetted node string, sum of L h sqrt(h c^2) (0 without friction)
//   1        sediment discharge across the node string in its own orientation, bed material
//            without pores [m3/s]
//   2        bed-load transport capacity of the wetted node string [m3/s]
//   3 .. 12  capacity of classes 1 .. 10
//   13 .. 22 sediment discharge of classes 1 .. 10
//
// The capacity of an edge is that of its upstream cell (`computeBedloadCapacity`) times the edge
// length; the discharge is the edge's bed-load flux signed by the edge's orientation. Values 1
// and 2 are summed edge by edge with the per-class ones. Edge and cell data arrive as arrays of
// 200 pointers (NodeStringHydStates.h) of which the first `ListSize` take part; `ChezyCoe` is null
// without friction, the group arrays for the groups the class count does not use. `FluxesHy`
// and `GeomArea` are part of the loop but not read.
#pragma once

#include <cmath>

#include "kernels/hydraulics/WetDry.h"
#include "kernels/morphology/BedloadCapacity.h"
#include "parloop/HostDevice.h"

namespace kernels {

inline constexpr int morphologicalStateSize = 23;

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TOPOLOGY_NodeStringMorStates(
    const int* frictionFlag, const int* listSize, const int* edgeSign, const Real* const* geomLeng,
    const Real* const* /*fluxesHy*/, const Real* const* fluxes1, const Real* const* fluxes2,
    const Real* const* fluxes3, const Real* const* fluxes4, const Real* const* chezyCoe, const Real* const* thetaCrt,
    const Real* const* hydState, const Real* const* bottomEl, const Real* const* fractions1,
    const Real* const* fractions2, const Real* const* fractions3, const Real* const* fractions4,
    const Real* const* /*geomArea*/, Real* morState) {
  const int n = grainClassCount();
  const bool friction = *frictionFlag == 1;
  const Real porosity = realParameter<Real>(model::ParameterID::BedPorosity);
  const auto at = [](const Real* const* group, int k) { return group ? group[k] : nullptr; };

  Real conveyance = 0, discharge = 0, capacityTotal = 0;
  Real classCapacity[maxGrainClasses] = {}, classDischarge[maxGrainClasses] = {};
  Real capacity[maxGrainClasses] = {}, derivative[maxGrainClasses] = {};
  for (int k = 0; k < *listSize; ++k) {
    const Real h = hydState[k][0] - *bottomEl[k];
    if (!isWetDepth(h)) continue;
    const Real L = *geomLeng[k];
    if (friction) conveyance += std::sqrt(h * *chezyCoe[k]) * (h * L);
    const Real invH = guardedInverse(h);
    const Real q = std::sqrt(hydState[k][1] * hydState[k][1] + hydState[k][2] * hydState[k][2]);
    const Real cf = friction ? guardedInverse(*chezyCoe[k]) : noValue<Real>();
    Real f[maxGrainClasses] = {}, F[maxGrainClasses] = {};
    gatherGrainFractions(n, at(fractions1, k), at(fractions2, k), at(fractions3, k), at(fractions4, k), f);
    gatherGrainFractions(n, at(fluxes1, k), at(fluxes2, k), at(fluxes3, k), at(fluxes4, k), F);
    computeBedloadCapacity(&q, &invH, &cf, thetaCrt[k], f, capacity, derivative);
    const Real s = static_cast<Real>(edgeSign[k]);
    for (int i = 0; i < n && i < maxGrainClasses; ++i) {
      const Real d = ((L * F[i]) * s) * (Real(1) - porosity);
      classDischarge[i] += d;
      discharge += d;
      const Real c = L * capacity[i];
      classCapacity[i] += c;
      capacityTotal += c;
    }
  }
  morState[0] = conveyance;
  morState[1] = discharge;
  morState[2] = capacityTotal;
  for (int i = 0; i < maxGrainClasses; ++i) {
    morState[3 + i] = classCapacity[i];
    morState[13 + i] = classDischarge[i];
  }
}

}  // namespace kernels
