// When the transport modules take part in a step: a module is configured when its start
// parameter lies below `notConfigured` (the setup writes that value for a module the command
// file does not have), and active from the step whose time has reached its start. Both are
// compared in the working precision, in which the parameters are kept.
//
// The launch functions of the scalar kernels pass these flags to their loops and attach a
// family's data only while its flag is 1 (kernels/scalars/ScalarFamilies.h).
#pragma once

#include "KORVdomain.h"
#include "Precision.h"

#include "kernels/Parameters.h"
#include "kernels/scalars/ScalarFamilies.h"

namespace simulation::launch {

inline constexpr double notConfigured = 1e12;

inline Real moduleStart(model::ParameterID start) { return kernels::realParameter<Real>(start); }

inline int isConfigured(model::ParameterID start) {
  return moduleStart(start) < static_cast<Real>(notConfigured) ? 1 : 0;
}

inline int isActive(const KORVdomain& domain, model::ParameterID start) {
  return static_cast<Real>(domain.currentTime) >= moduleStart(start) ? 1 : 0;
}

// The scalar families configured by the model (the initialisation's flags).
inline kernels::ScalarFlags configuredScalarFamilies() {
  using P = model::ParameterID;
  const int turbulence = isConfigured(P::TurbulStart);
  return {isConfigured(P::SusloadStart), turbulence, turbulence, isConfigured(P::TracerStart)};
}

// The scalar families that take part in the current step.
inline kernels::ScalarFlags activeScalarFamilies(const KORVdomain& domain) {
  using P = model::ParameterID;
  const int turbulence = isActive(domain, P::TurbulStart);
  const int kEpsilon = turbulence == 1 && kernels::intParameter(P::TurbulClosure) == 1 ? 1 : 0;
  return {isActive(domain, P::SusloadStart), turbulence, kEpsilon, isActive(domain, P::TracerStart)};
}

}  // namespace simulation::launch
