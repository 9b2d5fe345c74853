// Vegetation on the bed of a cell: VegState holds the above-ground biomass, the below-ground
// biomass (both dimensionless, 0 to 1) and the rooting depth (m). The initialisation fixes, from
// the bed before the flood, the elevations at which the plants are buried (BurialEl) or uprooted
// (UprootEl), the lowest root (RootDpEl) and the biomass per unit of plant height and of root
// length; the feedback recomputes the biomass from the present bed relative to them after the
// bed-changing kernels of a step. The above-ground biomass moves the friction from the grain
// Strickler value (StrGrain) towards VegStrickler and gives the bed-load ratio StrRatio. The
// friction values are Strickler values: the setup admits vegetation with Strickler friction only.
// A re-run keeps the references of the run it continues (`restored`): its initialisation only
// sets the friction and the ratio from them and the state, as the step they were kept at left
// them.
#pragma once

#include <cmath>

#include "kernels/Parameters.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real vegetatedFriction(Real grain, Real aboveground) {
  return grain - (grain - realParameter<Real>(model::ParameterID::VegStrickler)) * aboveground;
}

// a / b, and 0 for a cell without vegetation (b == 0).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real densityOf(Real biomass, Real length) {
  return length != Real(0) ? biomass / length : Real(0);
}

}  // namespace detail

// morph: 1 once the morphology has started; passed by the loop, not used.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_VEGETATION_InitializeCellFeatures(const int* morph, const int* restored, const Real* bottomEl,
                                                                         Real* vegState, Real* friction, Real* botRefEl,
                                                                         Real* uprootEl, Real* burialEl, Real* bioADens,
                                                                         Real* bioBDens, Real* strRatio, Real* strGrain,
                                                                         Real* waterTEl, Real* rootDpEl) {
  (void)morph;
  using model::ParameterID;
  *waterTEl = Real(0);
  if (*restored != 0) {
    *friction = detail::vegetatedFriction(*strGrain, vegState[0]);
    const Real ratio = *friction / *strGrain;
    *strRatio = ratio * ratio;
    return;
  }
  if (vegState[0] == Real(0) && vegState[2] > Real(0)) vegState[0] = vegState[1] = vegState[2] = Real(0);
  const Real a = vegState[0], b = vegState[1], r = vegState[2], z = *bottomEl;
  const Real burialFactor = realParameter<Real>(ParameterID::VegBurialFactor);
  const Real height = realParameter<Real>(ParameterID::VegHeightFact) *
                      std::pow(a, realParameter<Real>(ParameterID::VegHeightExp));
  *rootDpEl = z - r;
  *botRefEl = z;
  *uprootEl = z - realParameter<Real>(ParameterID::VegUprootingFact) * r;
  *burialEl = z + burialFactor * height;
  *bioADens = detail::densityOf(a, burialFactor * height);
  *bioBDens = detail::densityOf(b, r);
  *strGrain = *friction;
  *friction = detail::vegetatedFriction(*strGrain, a);
  const Real ratio = *friction / *strGrain;
  *strRatio = ratio * ratio;
}

// A cell without roots (rooting depth 0: never vegetated, or uprooted) is left as it is.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_VEGETATION_Feedbacks(const Real* bottomEl, const Real* botRefEl, const Real* bioADens,
                                                            const Real* bioBDens, const Real* strGrain, const Real* uprootEl,
                                                            const Real* burialEl, const Real* rootDpEl, Real* vegState, Real* friction,
                                                            Real* strRatio) {
  if (vegState[2] <= Real(0)) return;
  const Real z = *bottomEl, ref = *botRefEl, root = *rootDpEl, burial = *burialEl, A = *bioADens, B = *bioBDens;
  if (z != ref) {
    if (z >= burial) {  // buried: the stems count as roots
      vegState[0] = Real(0);
      vegState[1] = (ref - root) * B + (burial - ref) * A;
      vegState[2] = burial - root;
    } else if (z > ref) {  // partly buried
      vegState[0] = (burial - z) * A;
      vegState[1] = (ref - root) * B + (z - ref) * A;
      vegState[2] = z - root;
    } else if (z > *uprootEl) {  // roots exposed: they count as stems
      vegState[0] = (burial - ref) * A + (ref - z) * B;
      vegState[1] = (z - root) * B;
      vegState[2] = z - root;
    } else {  // uprooted
      vegState[0] = vegState[1] = vegState[2] = Real(0);
    }
  }
  *friction = detail::vegetatedFriction(*strGrain, vegState[0]);
  const Real ratio = *friction / *strGrain;
  *strRatio = ratio * ratio;
}

}  // namespace kernels
