// "smartjaeggi_multi": Smart and Jaeggi for every class of a mixture: the slope-corrected
// reference critical value times the hiding factor of d_i / d_m, times the coefficient alpha.
#pragma once

#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportHiding.h"

namespace Korvella {

// Both capacity overrides take an output argument for the critical value, which belongs to the
// class asked for and not to the mixture as a whole.
class TransportSmartJaeggiMulti : public TransportCapacity {
public:
  TransportSmartJaeggiMulti(const SedParameters& sedParameters);
  // Nothing is recorded per element here, so a capacity call does not rely on this method having
  // run first, and a change of soil leaves no old values behind.
  void prepareModifiers(ChainElementInterface&, const SoilDescription&,
                        const std::vector<double>&) override {}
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
  // The slope for the critical value and the slope for the transport are separate arguments, so
  // they may differ within one call. The critical value goes back to the caller through the last
  // argument.
  double capacity(const ThetaCritical& source, const GrainMixture& mixture,
                  std::size_t classIndex, double criticalSlope, double transportSlope,
                  const HydraulicData& hydraulics, double& thetaCritical) const;
  HidingReference reference_;
  // It has no default initialiser, so the constructor has to set it.
  bool useEnergySlope_;
};

}  // namespace Korvella
