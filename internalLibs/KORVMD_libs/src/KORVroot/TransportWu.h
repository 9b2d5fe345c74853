// "wu": Wu, Wang and Jia (2000): F 0.0053 sqrt((s - 1) g d_i^3) (theta / theta_c - 1)^2.2 with
// the class critical value corrected by the hiding-exposure factor ((1 - p_h) / p_h)^m.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportWu : public TransportCapacity {
public:
  TransportWu(const SedParameters& sedParameters,
              double hidingExponent);
  // 1D: the hiding factors of every class from the soil's control-volume mixture.
  void prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                        const std::vector<double>& classShieldsValues) override;
  double getHidingExponent() const { return hidingExponent_; }
  // eta_k of a mixture: ((1 - p_h) / p_h)^m with p_h = sum_j d_j f_j / (d_k + d_j).
  double hidingExposureFactor(const GrainMixture& mixture, std::size_t classIndex) const;
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  double capacity(std::size_t classIndex, double theta, double thetaCritical) const;
  double hidingExponent_;
  std::vector<double> chainHidingFactors_;
};

}  // namespace Korvella
