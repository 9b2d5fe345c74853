// "mpm_multi": Meyer-Peter and Mueller for every class of a mixture, the reference critical
// value corrected by the Egiazaroff hiding factor of d_i / d_ref.
#pragma once

#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportHiding.h"

namespace Korvella {

class TransportMPMMulti : public TransportCapacity {
public:
  TransportMPMMulti(const SedParameters& sedParameters, PlaneElementInterface* element);
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical) const override;

private:
  // theta_c = xi(d_i / d_ref) * max(modified theta_ref, 0); modify applies the modifiers.
  template <typename Modify>
  double capacity(const ThetaCritical& source, const GrainMixture& mixture,
                  std::size_t classIndex, double theta, double& thetaCritical,
                  Modify modify) const;
  double exponent_;
  HidingReference reference_;
};

}  // namespace Korvella
