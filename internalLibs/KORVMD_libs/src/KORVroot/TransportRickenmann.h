// "rickenmann": Rickenmann (1991) for steep channels, with the Froude number and the ratio
// d90/d30 of the FORMULA block; the class critical value without modifiers.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportRickenmann : public TransportCapacity {
public:
  TransportRickenmann(const SedParameters& sedParameters);
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  double capacity(std::size_t classIndex, double theta, double thetaCritical,
                  const HydraulicData& hydraulics) const;
  double ratio_;  // d90 / d30
};

}  // namespace Korvella
