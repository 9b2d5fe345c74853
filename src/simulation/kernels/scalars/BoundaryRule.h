// The flux of a transported scalar (tracers, k and epsilon, the suspended load) across a boundary
// edge of its module, by the rule its boundary code stands for. With v the edge's water flux
// (`FluxesHy` [0], positive out of the left cell, which lies in the domain), s the edge's integer
// factor (the boundary type entry [1]), value_i the boundary record's value of scalar i and U_i
// the cells' amounts:
//
//   DischargeIn          s value_i where negative (a load per length that only enters)
//   DischargeInWithArea  s value_i h_left where negative (a load per flow area)
//   ConcentrationIn      v value_i where v < 0
//   ZeroGradientOut      v U_i / h of the left cell where v > 0
//   Upwind               v U_i / h of the upwind cell (the right one where v < 0)
//   Closed               0
//
// A cell without depth carries nothing (its 1 / h is 0). The relaxation fluxes of a boundary edge
// are 0. Each module maps its codes (ModelContracts.h) onto these rules; an edge of a code it does
// not know keeps its fluxes.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "parloop/HostDevice.h"

namespace kernels {

enum class ScalarBoundaryRule { DischargeIn, DischargeInWithArea, ConcentrationIn, ZeroGradientOut, Upwind, Closed };

// The rule of a code of the scalar boundary vocabulary ("discharge_in", "discharge_in_warea",
// "concentration_in", "zero_gradient_out", "internal_on", "internal_off", "linked_on",
// "linked_off"): the module's "discharge_in" code plus twice the keyword's position, 100 more for
// the internal and 200 more for the linked ones. False for a code outside the vocabulary.
PARLOOP_HOST_DEVICE inline bool scalarBoundaryRuleOf(int code, int dischargeIn, ScalarBoundaryRule& rule) {
  using Rule = ScalarBoundaryRule;
  switch (code - dischargeIn) {
    case 0: rule = Rule::DischargeIn; return true;
    case 2: rule = Rule::DischargeInWithArea; return true;
    case 4: rule = Rule::ConcentrationIn; return true;
    case 6: rule = Rule::ZeroGradientOut; return true;
    case 108: case 212: rule = Rule::Upwind; return true;
    case 110: case 214: rule = Rule::Closed; return true;
    default: return false;
  }
}

// count scalars; writes all `width` values of flux (width = 3 times the family's slots).
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeScalarBoundaryFlux(ScalarBoundaryRule rule, int count, int width, Real s, Real v,
                                                          const Real* value, const Real* hydL, const Real* hydR, Real zL, Real zR,
                                                          const Real* UL, const Real* UR, Real* flux) {
  const Real hL = hydL[0] - zL;
  const Real invHL = guardedInverse(hL), invHR = guardedInverse(hydR[0] - zR);
  for (int i = 0; i < width; ++i) flux[i] = Real(0);
  for (int i = 0; i < count; ++i) {
    Real& f = flux[3 * i];
    switch (rule) {
      case ScalarBoundaryRule::DischargeIn: f = std::fmin(s * value[i], Real(0)); break;
      case ScalarBoundaryRule::DischargeInWithArea: f = std::fmin(s * value[i] * hL, Real(0)); break;
      case ScalarBoundaryRule::ConcentrationIn: f = v < 0 ? v * value[i] : Real(0); break;
      case ScalarBoundaryRule::ZeroGradientOut: f = v > 0 ? v * UL[3 * i] * invHL : Real(0); break;
      case ScalarBoundaryRule::Upwind: f = v >= 0 ? v * UL[3 * i] * invHL : v * UR[3 * i] * invHR; break;
      case ScalarBoundaryRule::Closed: break;
    }
  }
}

}  // namespace kernels
