// "engelundhansen": Engelund and Hansen, F 0.05 sqrt((s - 1) g d^3) theta^2.5 cf^2 for one
// grain class; no critical value.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

// With no critical value to change, both modifier hooks are overridden without calling the lists
// of the base class, so modifiers added to such an object have no effect on its capacity.
class TransportEngelundHansen : public TransportCapacity {
public:
  TransportEngelundHansen(const SedParameters& sedParameters);
  void prepareModifiers(ChainElementInterface&, const SoilDescription&,
                        const std::vector<double>&) override {}
  // The caller still passes this result on to getCapacityPlane, which ignores it, so the
  // geometricMean of 0 is never used.
  PlaneMixtureValues updateModifiers(PlaneElementInterface&, const GrainMixture&,
                                     const HydraulicData&) const override {
    return {};
  }
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  // Common body of the 1D and 2D calls; classIndex serves only to look up the diameter.
  double capacity(std::size_t classIndex, double theta, const HydraulicData& hydraulics) const;
};

}  // namespace Korvella
