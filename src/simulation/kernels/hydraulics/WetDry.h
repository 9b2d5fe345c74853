// The wet/dry rule of the hydraulic cells: a cell is wet when its depth is strictly greater
// than the parameter `MinWaterDepth`. Every hydraulic body that classifies a cell, or guards
// a division by a depth, asks this one rule.
#pragma once

#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline bool isWetDepth(Real depth) {
  return depth > realParameter<Real>(model::ParameterID::MinWaterDepth);
}

}  // namespace kernels
