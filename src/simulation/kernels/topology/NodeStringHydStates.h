// Body of the node-string hydraulic states: integrates, over the edges of a node string whose
// upstream cell is wet, the seven values of its `HydState` that the boundary data read:
//
//   0 mean water-surface elevation of the wetted part (edge-length weighted; noValue when dry)
//   1 discharge across the node string in its own orientation [m3/s]
//   2 wetted cross-section area, sum of edge length times depth [m2]
//   3 mean bed elevation of the wetted part (edge-length weighted; noValue when dry)
//   4 lowest bed elevation of all upstream cells, wet or dry (1e12 without edges)
//   5 wetted length [m]
//   6 water volume of the wet upstream cells [m3]
//
// The edge data (`GeomLeng`, `FluxesHy`) and cell data (`HydState`, `BottomEl`, `GeomArea`)
// arrive as arrays of `maxNodeStringEdges` pointers, of which the first `ListSize` take part;
// the loader keeps `ListSize` within 0 .. maxNodeStringEdges (`validateNodeStrings`).
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/hydraulics/WetDry.h"
#include "parloop/HostDevice.h"

namespace kernels {

inline constexpr int maxNodeStringEdges = 200;

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TOPOLOGY_NodeStringHydStates(const int* listSize, const int* edgeSign,
                                                                    const Real* const* geomLeng,
                                                                    const Real* const* fluxesHy,
                                                                    const Real* const* cellState,
                                                                    const Real* const* bottomEl,
                                                                    const Real* const* geomArea, Real* hydState) {
  Real wettedLength = 0, levelSum = 0, bedSum = 0, discharge = 0, area = 0, volume = 0;
  Real lowestBed = Real(1e12);
  for (int k = 0; k < *listSize; ++k) {
    const Real L = *geomLeng[k];
    const Real zb = *bottomEl[k];
    const Real H = cellState[k][0];
    const Real h = H - zb;
    if (isWetDepth(h)) {
      wettedLength += L;
      levelSum += L * H;
      bedSum += L * zb;
      discharge += (L * fluxesHy[k][0]) * static_cast<Real>(edgeSign[k]);
      area += L * h;
      volume += h * *geomArea[k];
    }
    lowestBed = std::fmin(lowestBed, zb);
  }
  const bool wetted = wettedLength > 0;
  hydState[0] = wetted ? levelSum / wettedLength : noValue<Real>();
  hydState[1] = discharge;
  hydState[2] = area;
  hydState[3] = wetted ? bedSum / wettedLength : noValue<Real>();
  hydState[4] = lowestBed;
  hydState[5] = wettedLength;
  hydState[6] = volume;
}

}  // namespace kernels
