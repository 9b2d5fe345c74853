// "mpm": Meyer-Peter and Mueller (1948) with a free factor F and exponent n:
// F 8 sqrt((s - 1) g d^3) (theta - theta_c)^n for one grain class. The FORMULA help gives
// bedload_factor 0.61625 with bedload_exponent 1.6 as the correction of Wong and Parker (2006).
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportMPM : public TransportCapacity {
public:
  TransportMPM(const SedParameters& sedParameters);
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  double capacity(std::size_t classIndex, double theta, double thetaCritical) const;
  double exponent_;
};

}  // namespace Korvella
