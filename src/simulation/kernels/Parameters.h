// Process-wide parameter tables read by every kernel body.
//
// `G_INT` and `G_REAL` hold the model's constants, one slot per value, the catalogue's
// parameter identifier being the first slot of its parameter (Parameters/... in the
// model-definition file); `G_Debug` is 1 in debug mode. The simulation driver fills them once
// before the first kernel runs; afterwards they are only read, by all threads. `G_REAL` exists
// per real type so that the single-precision programs keep their constants in floats.
// Kernel bodies read them through `intParameter` and `realParameter`.
#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/Identifiers.h"

namespace kernels {

inline int G_INT[model::ParameterDimension] = {};
template <typename Real>
inline Real G_REAL[model::ParameterDimension] = {};
inline int G_Debug = 0;

// Value `offset` of an integer parameter (offset > 0 only for vector parameters).
inline int intParameter(model::ParameterID id, int offset = 0) {
  return G_INT[static_cast<int>(id) + offset];
}

// Value `offset` of a real parameter in the working precision.
template <typename Real>
inline Real realParameter(model::ParameterID id, int offset = 0) {
  return G_REAL<Real>[static_cast<int>(id) + offset];
}

}  // namespace kernels
