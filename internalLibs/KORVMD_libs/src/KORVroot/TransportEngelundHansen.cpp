/*
 * Computes the bed-load capacity of a single grain class straight from the Shields value and cf,
 * without a threshold of motion. The 1D and 2D entry points both end in capacity, so equal input
 * gives equal results in either.
 */
#include "KORVroot/TransportEngelundHansen.h"

#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"
#include "physics/Bedload.h"

#include <cmath>

namespace Korvella {

TransportEngelundHansen::TransportEngelundHansen(const SedParameters& sedParameters)
    : TransportCapacity(sedParameters) {
  requireSingleGrainClass(
      "The 'engelundhansen' transport formula cannot be used for multiple grain "
      "computations!\nPlease choose another transport formula and restart KORVELLA.");
  // Depends on neither class nor flow, so it is computed once per object.
  factor_ = sedParameters.bedloadFactor * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

double TransportEngelundHansen::capacity(std::size_t classIndex, double theta,
                                         const HydraulicData& hydraulics) const {
  const double d = diameter(classIndex);
  // factor_ already carries sqrt((s - 1) g), which leaves only d^3 under the root: d = 0.01 m
  // gives sqrt(1e-6) = 0.001.
  return factor_ * std::sqrt(d * d * d) *
         physics::engelundHansen(theta, hydraulics.cf * hydraulics.cf).value;
}

// The critical value is not written, so the caller's variable keeps what it held before the call.
double TransportEngelundHansen::getCapacityChain(ChainCrossSectionInterface&, const GrainMixture&,
                                                 const HydraulicData& hydraulics,
                                                 std::size_t classIndex, double theta, double&,
                                                 double, double) const {
  return capacity(classIndex, theta, hydraulics);
}

double TransportEngelundHansen::getCapacityPlane(PlaneElementInterface&, const GrainMixture&,
                                                 const HydraulicData& hydraulics, const PlaneMixtureValues&,
                                                 std::size_t classIndex, double theta,
                                                 double&) const {
  return capacity(classIndex, theta, hydraulics);
}

}  // namespace Korvella
