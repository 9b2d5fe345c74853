// Process-wide parameter tables read by every kernel body.
//
// `G_INT` and `G_REAL` hold the model's constants, one slot per value, the catalogue's
// parameter identifier being the first slot of its parameter (Parameters/... in the
// model-definition file); `G_Debug` is 1 in debug mode. The simulation driver fills them once
// before the first kernel runs and declares them to the parallel-loop runtime, which uploads them
// once to a device (DeviceConstants.h); afterwards they are only read, by all threads. `G_REAL`
// exists per real type so that the single-precision programs keep their constants in floats.
//
// Kernel bodies read them through `intParameter`, `realParameter` and `debugMode`, which go
// through the runtime's launch constants (parloop/LaunchConstants.h): on the host the tables
// below, on a device (the CUDA device or the emulated one) the device's copies, whose addresses
// every launch carries.
#pragma once

#include <type_traits>

#include "catalogue/Catalogue.h"
#include "catalogue/Identifiers.h"
#include "parloop/HostDevice.h"
#include "parloop/LaunchConstants.h"

namespace kernels {

inline int G_INT[model::ParameterDimension] = {};
template <typename Real>
inline Real G_REAL[model::ParameterDimension] = {};
inline int G_Debug = 0;

namespace detail {

// The launch-constant slots of the tables: the integers, the reals of either precision (a program
// declares "G_REAL" in its own), the debug flag.
enum ParameterSlot : int { integerSlot, doubleSlot, floatSlot, debugSlot };

template <typename Real>
constexpr int realSlot = std::is_same<Real, float>::value ? floatSlot : doubleSlot;

inline const bool parameterSlotsDefined =
    parloop::defineLaunchConstant(integerSlot, "G_INT", sizeof(int), G_INT) &&
    parloop::defineLaunchConstant(doubleSlot, "G_REAL", sizeof(double), G_REAL<double>) &&
    parloop::defineLaunchConstant(floatSlot, "G_REAL", sizeof(float), G_REAL<float>) &&
    parloop::defineLaunchConstant(debugSlot, "G_Debug", sizeof(int), &G_Debug);

}  // namespace detail

// Value `offset` of an integer parameter (offset > 0 only for vector parameters).
PARLOOP_HOST_DEVICE inline int intParameter(model::ParameterID id, int offset = 0) {
  return static_cast<const int*>(parloop::launchConstant(detail::integerSlot))[static_cast<int>(id) + offset];
}

// Value `offset` of a real parameter in the working precision.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real realParameter(model::ParameterID id, int offset = 0) {
  return static_cast<const Real*>(parloop::launchConstant(detail::realSlot<Real>))[static_cast<int>(id) + offset];
}

// True in debug mode (the program's --debug).
PARLOOP_HOST_DEVICE inline bool debugMode() {
  return *static_cast<const int*>(parloop::launchConstant(detail::debugSlot)) != 0;
}

}  // namespace kernels
