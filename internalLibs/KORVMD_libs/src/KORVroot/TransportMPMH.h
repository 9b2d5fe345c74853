// "mpmh": Meyer-Peter and Mueller extended by Hunziker (Hunziker and Jaeggi 2002): the
// transport of class i from the Shields value of the surface mean diameter, with a
// surface-to-substrate correction of the critical value and the hiding factor (d_i/d_ms)^e.
#pragma once

#include "KORVroot/TransportCapacity.h"

namespace Korvella {

class TransportMPMH : public TransportCapacity {
public:
  // hidingExponent: -1e10 or below computes e = 0.3 - 0.011 theta_ms^-1.5 per call.
  TransportMPMH(const SedParameters& sedParameters,
                double hidingExponent);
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
                  Modify modify) const;
  double hidingExponent_;
};

}  // namespace Korvella

namespace Korvella {

// e = 0.3 - 0.011 theta_ms^-1.5: the hiding exponent computed from the Shields value of the
// surface mean diameter.
double hunzikerHidingExponent(double thetaMean);
// rho = 1 / (0.0163 theta_ms^-1.45 + 0.6) within [0.3, 3]: the surface-to-substrate ratio; the
// critical value of the mean diameter is multiplied by rho^0.33.
double hunzikerSurfaceRatio(double thetaMean);

}  // namespace Korvella
