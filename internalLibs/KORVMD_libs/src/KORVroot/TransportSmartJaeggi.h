// "smartjaeggi": Smart and Jaeggi (1983) for steep channels, with the critical value
// corrected for the bed slope J (negative downhill) and the ratio d90/d30.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportSmartJaeggi : public TransportCapacity {
public:
  TransportSmartJaeggi(const SedParameters& sedParameters);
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
  double capacity(std::size_t classIndex, double thetaCritical0, double criticalSlope,
                  double transportSlope, const HydraulicData& hydraulics,
                  double& thetaCritical) const;
  double ratioFactor_;
  bool useEnergySlope_;
};

}  // namespace Korvella

namespace Korvella {

// The bed slope along the flow of a plane element, (u dz/dx + w dz/dy) / speed.
double planeSlopeAlongFlow(const PlaneElementInterface& element);
// cos(beta) (1 - tan(beta) / tan(phi)) thetaCritical0 with beta = atan(-slope), raised to
// 1e-15 when smaller (a downhill bed as steep as the angle of repose).
double slopeCorrectedThetaCritical(double thetaCritical0, double slope, double tanRepose);
// Smart-Jaeggi transport |J|^0.6 coefficient h v (-J - Jc), 0 when negative (physics/Bedload.h).
double smartJaeggiTransport(double coefficient, double transportSlope, double criticalSlope,
                            const HydraulicData& hydraulics);

}  // namespace Korvella
