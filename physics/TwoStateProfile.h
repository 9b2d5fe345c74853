// The two-state profile of the discontinuous-profile advection of the suspended load ("mdpm"):
// in the water that crosses an edge during a step, the state that enters upstream and the state
// that lies next to the edge, separated by a front placed so that the mean of the two is the
// cell's mean concentration. The river chain's cells and the plane's flow tubes share it.
#pragma once

#include <algorithm>

#include "parloop/HostDevice.h"

namespace physics {

// The share of the profile that holds the upstream state, (mean - downstream) / (upstream -
// downstream), when the mean lies between two differing states; otherwise (also for a state that
// is no number) the profile is flat: both states become the mean and the share is 1/2.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real twoStateShare(Real& upstream, Real& downstream, Real mean) {
  if (upstream != downstream && (upstream - mean) * (mean - downstream) >= Real(0))
    return (mean - downstream) / (upstream - downstream);
  upstream = downstream = mean;
  return Real(0.5);
}

// Of the reach that the flow moves in a step, the part that the downstream state fills first,
// when the front lies downstreamLength upstream of the edge (none when it has passed the edge);
// the upstream state fills the rest.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real twoStateDownstreamPart(Real downstreamLength, Real reach) {
  return std::min(std::max(downstreamLength, Real(0)), reach);
}

}  // namespace physics
