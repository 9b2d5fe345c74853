// "ashidamichiue": Ashida and Michiue (1972) for every class of a mixture,
// F 17 sqrt((s - 1) g d_i^3) (theta - theta_c) (sqrt(theta) - sqrt(theta_c)) with the hiding
// correction of mpm_multi.
#pragma once

#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportHiding.h"

namespace Korvella {

class TransportAshidaMichiue : public TransportCapacity {
public:
  TransportAshidaMichiue(const SedParameters& sedParameters, PlaneElementInterface* element);
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical) const override;

private:
  template <typename Modify>
  double capacity(const ThetaCritical& source, const GrainMixture& mixture,
                  std::size_t classIndex, double theta, double& thetaCritical,
                  Modify modify) const;
  HidingReference reference_;
};

}  // namespace Korvella
