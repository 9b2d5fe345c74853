// Body of the boundary data modifications (`EdModDat`): each element applies one rule to one
// boundary data record (17 values), turning an interpolated series value into the form the
// boundary fluxes read: a discharge into a rate per length or per flow area of a node string,
// a weir law into an outflow rate, a time or water-level switch into a boundary value.
//
// `ModfInfo` = (code, written position w, read positions r1 .. r5); the loader keeps every
// position a code uses inside the record (`validateEdgeModifications`). Divisions by node-string
// lengths, flow areas and conveyances are guarded: an empty or dry node string gives 0.
// Rules that read the morphological node-string state (12 to 15, 17) write 0 before the
// morphology starts, when that state is not passed (`isMorphologyActive`).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"

namespace kernels {

inline constexpr int boundaryRecordSize = 17;
inline constexpr int modificationInfoSize = 7;
inline constexpr int sedimentClassCapacity = 10;
inline constexpr int nodeStringSizePosition = 10;  // where rule 24 leaves node string A's edge count

// Whether the morphological node-string state is passed at this time: the launch function and
// the body must decide alike.
template <typename Real>
inline bool isMorphologyActive(Real time) {
  return !(time < realParameter<Real>(model::ParameterID::MorphStart));
}

namespace detail {

// Outflow per unit flow area over a weir with crest level `crest`, for a node string with mean
// water level HA[0], flow area HA[2] and lowest bed HA[4] (the Poleni law, its coefficient
// growing with the head relative to the crest height when `heightFactor` is set).
template <typename Real>
inline Real weirOutflowRate(Real crest, Real coefficient, Real heightFactor, const Real* HA,
                            Real lengthA) {
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real head = HA[0] - crest;
  if (head < realParameter<Real>(model::ParameterID::MinWaterDepth)) return Real(0);
  const Real crestHeight = crest - HA[4];
  const Real c = std::fabs(crestHeight) < Thresholds<Real>::tiny ? Real(0) : Real(1) / crestHeight;
  const Real Q = std::sqrt(Real(2) * g * head * head * head) *
                 ((head * heightFactor * c + coefficient) * Real(2) / Real(3));
  return Q * lengthA * guardedInverse(HA[2]);
}

// The delayed switch on a node string's water level `level`: V[r1] in the normal state, V[r2]
// once the level has reached V[r3] for V[r4] seconds, back to normal when the level falls to
// the reset level V[r5] (noValue: none). localDat = (switch state, trigger time).
template <typename Real>
inline Real delayedSwitchValue(const int* info, Real level, Real t, Real* localDat,
                               const Real* V) {
  const Real never = Real(1e12);
  Real& state = localDat[0];
  Real& trigger = localDat[1];
  if (state >= 0) {
    if (V[info[4]] > level) {
      trigger = never;
      return V[info[2]];
    }
    if (V[info[5]] > 0 && trigger >= t) {
      trigger = std::min(trigger, t + V[info[5]]);
      return V[info[2]];
    }
    state = Real(-1);
    trigger = never;
    return V[info[3]];
  }
  const Real reset = V[info[6]];
  if (reset != noValue<Real>() && reset >= level) {
    state = Real(1);
    return V[info[2]];
  }
  return V[info[3]];
}

}  // namespace detail

// Node string A supplies its state, length and edge count; node string B only its length.
template <typename Real>
inline void kernel_DATA_EdgeModification(const int* modfInfo, const Real* hydStateA,
                                         const Real* /*hydStateB*/, const Real* morStateA,
                                         const Real* /*morStateB*/, const int* listSizeA,
                                         const int* /*listSizeB*/, const Real* totalLenA,
                                         const Real* totalLenB, const Real* time,
                                         Real* localDat, Real* numValue) {
  Real* V = numValue;
  const int w = modfInfo[1], r1 = modfInfo[2];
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

  switch (modfInfo[0]) {
    case 1:
    case 10: V[w] = V[r1] * invLA; break;
    case 2: V[w] = V[r1] * invLB; break;
    case 3: V[w] = detail::weirOutflowRate(V[r1], V[modfInfo[3]], V[modfInfo[4]], HA, *totalLenA); break;
    case 4:
    case 11: V[w] = V[r1] * invAreaA; break;
    case 5: V[w] = *time > V[r1] ? Real(1) : Real(-1); break;
    case 8: V[w] = detail::delayedSwitchValue(modfInfo, HA[0], *time, localDat, V) * invAreaA; break;
    case 9: V[w] = HA[2] * invLB; break;
    case 12: V[w] = V[r1] * invConveyanceA; break;
    case 13: writeClasses(3, invLA); break;
    case 14: writeClasses(3, invAreaA); break;
    case 15: writeClasses(3, invConveyanceA); break;
    case 16: V[w] = HA[1] * invLB; break;
    case 17: writeClasses(13, invLA); break;
    case 20:
      for (int i = 0; i < tracers; ++i) V[w + i] = V[r1 + i] * invLA;
      break;
    case 21:
      for (int i = 0; i < tracers; ++i) V[w + i] = V[r1 + i] * invAreaA;
      break;
    case 23:
      for (int k = 0; k < 5; ++k) V[w + k] = V[r1 + k];
      break;
    case 24:
      V[w] = V[r1];
      V[nodeStringSizePosition] = static_cast<Real>(*listSizeA) + Real(0.1);
      break;
    default: break;
  }
}

}  // namespace kernels
