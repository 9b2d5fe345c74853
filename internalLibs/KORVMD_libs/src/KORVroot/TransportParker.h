// "parker": the surface-based gravel relation of Parker (1990): the capacity of class i from
// u*^3 and the transport function G of phi_i = omega phi_sgo (d_i / d_g)^m, with omega from
// the spread of the bed-load mixture and Parker's table of omega_o and sigma_o.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportParker : public TransportCapacity {
public:
  TransportParker(const SedParameters& sedParameters, double hidingExponent);
  // Record the geometric mean diameter d_g of the bed-load mixture (1D in the object, 2D in
  // the returned values), then the modifiers.
  void prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                        const std::vector<double>& classShieldsValues) override;
  PlaneMixtureValues updateModifiers(PlaneElementInterface& element, const GrainMixture& mixture,
                                     const HydraulicData& hydraulics) const override;
  double getHidingExponent() const { return hidingExponent_; }
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  template <typename Modify>
  double capacity(const ThetaCritical& source, const GrainMixture& mixture,
                  std::size_t classIndex, double theta, double& thetaCritical,
                  const HydraulicData& hydraulics, double geometricMean, Modify modify) const;
  double hidingExponent_;
  double geometricMean_ = 0.0;  // of the 1D soil last prepared
};

}  // namespace Korvella

namespace Korvella {

// Parker's transport function G(phi): phi^14.2 below 1, exp(14.2 (phi - 1) - 9.28 (phi - 1)^2)
// below 1.59, 5474 (1 - 0.853 / phi)^4.5 above.
double parkerTransportFunction(double phi);

}  // namespace Korvella
