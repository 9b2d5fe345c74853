// "vanrijn": van Rijn (1984) for fine bed material, from the transport stage of the grain
// shear velocity and the dimensionless diameter; d90 of the FORMULA block.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportVanRijn : public TransportCapacity {
public:
  TransportVanRijn(const SedParameters& sedParameters);
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  double capacity(std::size_t classIndex, double thetaCritical,
                  const HydraulicData& hydraulics) const;
};

}  // namespace Korvella
