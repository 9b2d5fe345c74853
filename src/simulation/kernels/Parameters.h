// Process-wide parameter tables read by every kernel body.
//
// `G_INT` and `G_REAL` hold the model's constants, one slot per value, the catalogue's
// parameter identifier being the first slot of its parameter (Parameters/... in the
// model-definition file); `G_Debug` is 1 in debug mode. The simulation driver fills them once
// before the first kernel runs; afterwards they are only read, by all threads. `G_REAL` exists
// per real type so that the single-precision programs keep their constants in floats.
// Kernel bodies read them through `intParameter`, `realParameter` and `debugMode`.
//
// On a CUDA device the bodies read the device's constant tables `G_INT_cuda`, `G_REAL_cuda`
// and `G_Debug_cuda` instead. Constant memory belongs to the translation unit that nvcc compiles,
// so every such unit holds its own tables and registers them with the CUDA backend, which fills
// all of them when the driver declares the host tables (uploadConstant, DeviceConstants.h).
#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/Identifiers.h"
#include "parloop/HostDevice.h"

#ifdef __CUDACC__
#include "parloop/cuda/DeviceBackend.h"
#endif

namespace kernels {

inline int G_INT[model::ParameterDimension] = {};
template <typename Real>
inline Real G_REAL[model::ParameterDimension] = {};
inline int G_Debug = 0;

#ifdef __CUDACC__
#ifdef KORV_SINGLE_PRECISION
using DeviceReal = float;
#else
using DeviceReal = double;
#endif
static __constant__ int G_INT_cuda[model::ParameterDimension];
static __constant__ DeviceReal G_REAL_cuda[model::ParameterDimension];
static __constant__ int G_Debug_cuda[1];
namespace {
const bool deviceTablesRegistered =
    parloop::cuda::registerConstantSymbol("G_INT", G_INT_cuda, sizeof G_INT_cuda) &&
    parloop::cuda::registerConstantSymbol("G_REAL", G_REAL_cuda, sizeof G_REAL_cuda) &&
    parloop::cuda::registerConstantSymbol("G_Debug", G_Debug_cuda, sizeof G_Debug_cuda);
}  // namespace
#endif

// Value `offset` of an integer parameter (offset > 0 only for vector parameters).
PARLOOP_HOST_DEVICE inline int intParameter(model::ParameterID id, int offset = 0) {
#ifdef __CUDA_ARCH__
  return G_INT_cuda[static_cast<int>(id) + offset];
#else
  return G_INT[static_cast<int>(id) + offset];
#endif
}

// Value `offset` of a real parameter in the working precision.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real realParameter(model::ParameterID id, int offset = 0) {
#ifdef __CUDA_ARCH__
  return static_cast<Real>(G_REAL_cuda[static_cast<int>(id) + offset]);
#else
  return G_REAL<Real>[static_cast<int>(id) + offset];
#endif
}

// True in debug mode (the program's --debug).
PARLOOP_HOST_DEVICE inline bool debugMode() {
#ifdef __CUDA_ARCH__
  return G_Debug_cuda[0] != 0;
#else
  return G_Debug != 0;
#endif
}

}  // namespace kernels
