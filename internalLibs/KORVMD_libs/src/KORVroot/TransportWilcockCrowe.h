// "wilcockcrowe": the surface-based relation of Wilcock and Crowe (2003): the capacity of class
// i from u*^3 and W of the ratio of bed shear stress to the reference stress of the class,
// which follows the sand fraction of the bed-load mixture.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportWilcockCrowe : public TransportCapacity {
public:
  TransportWilcockCrowe(const SedParameters& sedParameters);
  // Record the geometric mean diameter d_g of the bed-load mixture (1D in the object, 2D in
  // the returned values); no modifiers are used.
  void prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                        const std::vector<double>& classShieldsValues) override;
  PlaneMixtureValues updateModifiers(PlaneElementInterface& element, const GrainMixture& mixture,
                                     const HydraulicData& hydraulics) const override;
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

private:
  double capacity(const GrainMixture& mixture, std::size_t classIndex,
                  const HydraulicData& hydraulics, double geometricMean, double& thetaCritical) const;
  double geometricMean_ = 0.0;  // of the 1D soil last prepared
};

}  // namespace Korvella

namespace Korvella {

// The geometric mean diameter of a mixture with material, 0 without (no transport): the d_g
// that the surface gravel formulas record per element.
double geometricMeanOrNone(const GrainMixture& mixture);

// W(phi): 0.002 phi^7.5 below 1.35, 14 (1 - 0.894 / sqrt(phi))^4.5 above.
double wilcockCroweTransportFunction(double phi);

}  // namespace Korvella
