// "power_law": F a |v|^b for one grain class (the velocity power law without a critical value).
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

// Bed load as a power of the velocity magnitude. There is no critical value to correct, so the
// preparation steps are overridden to do nothing, and a capacity call does not depend on them
// having run.
class TransportPower : public TransportCapacity {
public:
  TransportPower(const SedParameters& sedParameters, double a,
                 double b);
  // Empty on purpose: without a critical value there are no modifiers to set up for the element.
  void prepareModifiers(ChainElementInterface&, const SoilDescription&,
                        const std::vector<double>&) override {}
  PlaneMixtureValues updateModifiers(PlaneElementInterface&, const GrainMixture&,
                                     const HydraulicData&) const override {
    // Value-initialised; the plane capacity ignores what is passed back as prepared.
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
  double capacity(const HydraulicData& hydraulics) const;
  // The power b; the coefficient a is held in factor_.
  double exponent_;
};

}  // namespace Korvella
