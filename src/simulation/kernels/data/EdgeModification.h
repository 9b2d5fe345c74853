// Body of the boundary data modifications (`EdModDat`): each element applies one rule to one
// boundary data record (17 values), turning an interpolated series value into the form the
// boundary fluxes read: a discharge into a rate per length or per flow area of a node string,
// a weir law into an outflow rate, a time or water-level switch into a boundary value.
//
// `ModfInfo` = (code, written position w, read positions r1 .. r5), codes and positions as
// ModelContracts.h names them; the loader keeps every position a code uses inside the record
// (`validateEdgeModifications`). Divisions by node-string lengths, flow areas and conveyances
// are guarded: an empty or dry node string gives 0. Rules that read the morphological
// node-string state (12 to 15, 17) write 0 before the morphology starts, when that state is not
// passed (`isMorphologyActive`).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"
#include "physics/Weir.h"

namespace kernels {

inline constexpr int sedimentClassCapacity = 10;

// Whether the morphological node-string state is passed at this time: the launch function and
// the body must decide alike.
template <typename Real>
PARLOOP_HOST_DEVICE inline bool isMorphologyActive(Real time) {
  return !(time < realParameter<Real>(model::ParameterID::MorphStart));
}

namespace detail {

// Outflow per unit flow area over a weir with crest level `crest`, for a node string with mean
// water level HA[0], flow area HA[2] and lowest bed HA[4] (the Poleni law, its coefficient
// growing with the head relative to the crest height when `heightFactor` is set).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real weirOutflowRate(Real crest, Real coefficient, Real heightFactor, const Real* HA,
                                                Real lengthA) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real head = HA[0] - crest;
  if (head < realParameter<Real>(model::ParameterID::MinWaterDepth)) return Real(0);
  const Real crestHeight = crest - HA[4];
  const Real c = std::fabs(crestHeight) < Thresholds<Real>::tiny ? Real(0) : Real(1) / crestHeight;
  const Real Q = physics::poleniDischarge(head * heightFactor * c + coefficient, head, g);
  return Q * lengthA * guardedInverse(HA[2]);
}

// The delayed switch on a node string's water level `level`: V[r1] in the normal state, V[r2]
// once the level has reached V[r3] for V[r4] seconds, back to normal when the level falls to
// the reset level V[r5] (noValue: none). localDat = (switch state, trigger time).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real delayedSwitchValue(const int* info, Real level, Real t, Real* localDat,
                                                   const Real* V) {
  const int* r = info + model::modificationEntry::firstRead;  // r[0] .. r[4]: r1 .. r5
  const Real never = Real(1e12);
  Real& state = localDat[0];
  Real& trigger = localDat[1];
  if (state >= 0) {
    if (V[r[2]] > level) {
      trigger = never;
      return V[r[0]];
    }
    if (V[r[3]] > 0 && trigger >= t) {
      trigger = std::min(trigger, t + V[r[3]]);
      return V[r[0]];
    }
    state = Real(-1);
    trigger = never;
    return V[r[1]];
  }
  const Real reset = V[r[4]];
  if (reset != noValue<Real>() && reset >= level) {
    state = Real(1);
    return V[r[0]];
  }
  return V[r[1]];
}

}  // namespace detail

// Node string A supplies its state, length and edge count; node string B only its length.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_DATA_EdgeModification(const int* modfInfo, const Real* hydStateA,
                                                             const Real* /*hydStateB*/, const Real* morStateA,
                                                             const Real* /*morStateB*/, const int* listSizeA,
                                                             const int* /*listSizeB*/, const Real* totalLenA,
                                                             const Real* totalLenB, const Real* time,
                                                             Real* localDat, Real* numValue) {
  Real* V = numValue;
  const int* read = modfInfo + model::modificationEntry::firstRead;
  const int w = modfInfo[model::modificationEntry::written], r1 = read[0];
  const Real* HA = hydStateA;
  const Real invLA = guardedInverse(*totalLenA);
  const Real invLB = guardedInverse(*totalLenB);
  const Real invAreaA = guardedInverse(HA[2]);
  const bool morphology = isMorphologyActive(*time);
  const Real invConveyanceA = morphology ? guardedInverse(morStateA[0]) : Real(0);
  const int tracers = intParameter(model::ParameterID::NumTracers);

  // Ten sediment classes of the morphological state from `first`, each times `factor`.
  auto writeClasses = [&](int first, Real factor) {
    for (int k = 0; k < sedimentClassCapacity; ++k) {
      V[w + k] = morphology ? morStateA[first + k] * factor : Real(0);
    }
  };

  using Rule = model::EdgeModification;
  switch (static_cast<Rule>(modfInfo[model::modificationEntry::code])) {
    case Rule::PerLengthA:
    case Rule::SedimentPerLengthA: V[w] = V[r1] * invLA; break;
    case Rule::PerLengthB: V[w] = V[r1] * invLB; break;
    case Rule::WeirOutflowRate:
      V[w] = detail::weirOutflowRate(V[r1], V[read[1]], V[read[2]], HA, *totalLenA);
      break;
    case Rule::PerFlowAreaA:
    case Rule::SedimentPerFlowAreaA: V[w] = V[r1] * invAreaA; break;
    case Rule::TimeSwitch: V[w] = *time > V[r1] ? Real(1) : Real(-1); break;
    case Rule::DelayedSwitchPerFlowArea:
      V[w] = detail::delayedSwitchValue(modfInfo, HA[0], *time, localDat, V) * invAreaA;
      break;
    case Rule::FlowAreaAPerLengthB: V[w] = HA[2] * invLB; break;
    case Rule::SedimentPerConveyanceA: V[w] = V[r1] * invConveyanceA; break;
    case Rule::CapacityClassesPerLengthA: writeClasses(3, invLA); break;
    case Rule::CapacityClassesPerFlowAreaA: writeClasses(3, invAreaA); break;
    case Rule::CapacityClassesPerConveyanceA: writeClasses(3, invConveyanceA); break;
    case Rule::DischargeAPerLengthB: V[w] = HA[1] * invLB; break;
    case Rule::SedimentClassesPerLengthA: writeClasses(13, invLA); break;
    case Rule::TracersPerLengthA:
      for (int i = 0; i < tracers; ++i) V[w + i] = V[r1 + i] * invLA;
      break;
    case Rule::TracersPerFlowAreaA:
      for (int i = 0; i < tracers; ++i) V[w + i] = V[r1 + i] * invAreaA;
      break;
    case Rule::CopyFive:
      for (int k = 0; k < 5; ++k) V[w + k] = V[r1 + k];
      break;
    case Rule::CopyWithEdgeCount:
      V[w] = V[r1];
      V[model::NodeStringSizePosition] = static_cast<Real>(*listSizeA) + Real(0.1);
      break;
    default: break;
  }
}

}  // namespace kernels
