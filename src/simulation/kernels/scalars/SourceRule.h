// How a source cell changes the amount U of a transported scalar (tracers, k and epsilon, the
// suspended load), with a = rate dt the amount the source brings in this step:
//
//   Exact      + a; a sink at least as large as the content removes nothing
//   Available  + a; a sink removes at most the content
//   Infinity   + a; any sink empties the cell
//   Fixed      the amount becomes depth times the value (a concentration held in the cell)
//
// Each module maps its source codes (ModelContracts.h) onto these rules; dry cells get nothing.
#pragma once

#include <algorithm>

#include "parloop/HostDevice.h"

namespace kernels {

enum class ScalarSourceRule { Exact, Available, Infinity, Fixed };

// The rule of a module's source code: its total (the sink "exact") plus 0, 1 or 2 for "exact",
// "available" and "infinity", or its fixed-value code. False for any other code.
PARLOOP_HOST_DEVICE inline bool scalarSourceRuleOf(int code, int total, int fixed, ScalarSourceRule& rule) {
  if (code == fixed) {
    rule = ScalarSourceRule::Fixed;
    return true;
  }
  switch (code - total) {
    case 0: rule = ScalarSourceRule::Exact; return true;
    case 1: rule = ScalarSourceRule::Available; return true;
    case 2: rule = ScalarSourceRule::Infinity; return true;
    default: return false;
  }
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void applyScalarSource(ScalarSourceRule rule, Real value, Real dt, Real depth, Real& U) {
  const Real a = value * dt;
  switch (rule) {
    case ScalarSourceRule::Exact:
      if (a >= 0 || -a < U) U += a;
      break;
    case ScalarSourceRule::Available: U += a >= 0 ? a : -std::min(-a, U); break;
    case ScalarSourceRule::Infinity: U = a >= 0 ? U + a : Real(0); break;
    case ScalarSourceRule::Fixed: U = depth * value; break;
  }
}

}  // namespace kernels
