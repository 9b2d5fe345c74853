// The false-position (regula falsi) search for the water level at which a section carries a
// discharge, f(z) = Q - K(z) sqrt(S) = 0, shared by the river chain's inflow hydrograph and the
// plane model's cross-section boundaries.
//
// The search starts from the bracket [lo, hi] with a residual of 100 (so that a tolerance of
// 100 or more returns lo at once) and stops when |f(z)| <= tolerance or after maxIterations
// passes. It is guarded: a pass whose two bracket residuals are equal would divide by zero,
// so the search stops there instead and says so; without convergence the last iterate stands.
// The tolerance is a residual of f (a discharge for the level search), not a length.
#pragma once

#include <cmath>

namespace Korvella {

struct FalsePositionResult {
  double root = 0.0;
  bool converged = false;
  // The bracket's residuals were equal: no secant through them.
  bool degenerate = false;
  int passes = 0;
};

template <class Residual>
FalsePositionResult falsePosition(Residual f, double lo, double hi, double tolerance,
                                  int maxIterations) {
  FalsePositionResult result;
  result.root = lo;
  double residual = 100.0;
  if (!(std::fabs(residual) > tolerance)) {
    result.converged = true;
    return result;
  }
  double fLo = f(lo);
  double fHi = f(hi);
  while (std::fabs(residual) > tolerance) {
    if (result.passes >= maxIterations) return result;
    if (fHi == fLo) {
      result.degenerate = true;
      return result;
    }
    result.root = (fHi * lo - fLo * hi) / (fHi - fLo);
    residual = f(result.root);
    ++result.passes;
    if (residual * fLo > 0.0) {
      lo = result.root;
      fLo = residual;
    } else {
      hi = result.root;
      fHi = residual;
    }
  }
  result.converged = true;
  return result;
}

}  // namespace Korvella
