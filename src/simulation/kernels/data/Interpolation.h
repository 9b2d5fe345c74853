// Bodies of the data-series interpolations: each element of `EdInterp` (boundaries) or
// `ClInterp` (sources) evaluates one series at the x its key selects and writes the value into
// one position of a boundary or source data record.
//
// Keys: 0 the current time; for edges also 1 the mean wetted depth, 2 the mean water-surface
// elevation and 3 the discharge of the element's node string; any other key, and every key
// other than 0 on cells, evaluates at x = 0. `KeyPostn` = (key, position), both named in
// ModelContracts.h; the loader keeps the position inside the record
// (`validateEdgeInterpolations`, `validateCellInterpolations`).
#pragma once

#include "kernels/data/SeriesInterpolation.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_DATA_EdgeInterpolation(const Real* series, const int* listSize,
                                                              const int* keyPostn, const Real* nodeStringState,
                                                              const Real* time, Real* boundaryData) {
  using model::InterpolationKey;
  Real x = Real(0);
  switch (static_cast<InterpolationKey>(keyPostn[model::interpolationEntry::key])) {
    case InterpolationKey::OverTime: x = *time; break;
    case InterpolationKey::OverNodeStringDepth: x = nodeStringState[0] - nodeStringState[3]; break;
    case InterpolationKey::OverNodeStringLevel: x = nodeStringState[0]; break;
    case InterpolationKey::OverNodeStringDischarge: x = nodeStringState[1]; break;
  }
  boundaryData[keyPostn[model::interpolationEntry::position]] = interpolateSeries(series, *listSize, &x);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_DATA_CellInterpolation(const Real* series, const int* listSize,
                                                              const int* keyPostn, const Real* time,
                                                              Real* sourceData) {
  const bool overTime = keyPostn[model::interpolationEntry::key] == model::InterpolationKey::OverTime;
  const Real x = overTime ? *time : Real(0);
  sourceData[keyPostn[model::interpolationEntry::position]] = interpolateSeries(series, *listSize, &x);
}

}  // namespace kernels
