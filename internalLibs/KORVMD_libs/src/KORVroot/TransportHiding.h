// What the hiding formulas mpm_multi, ashidamichiue and smartjaeggi_multi share: the reference
// critical value of a mixture and the Egiazaroff hiding factor in the form of Ashida and
// Michiue.
#pragma once

#include "KORVroot/SedParameters.h"
#include "KORVroot/TransportCapacity.h"

#include <cstddef>

namespace Korvella {

class GrainMixture;
class ThetaCritical;

// xi = (log10(19) / log10(19 ratio))^2 for ratio = d_i / d_ref above 0.4, 0.843 / ratio below.
double egiazaroffHidingFactor(double ratio);

struct ReferenceCritical {
  double thetaCritical;  // theta_ref
  double diameter;       // d_ref
};

// theta_ref of class i: the user's class value when the object is constant; otherwise by the
// reference: the curve value of the mean, geometric mean or median diameter, or the class
// value ("fraction"). Without a reference the error "No reference theta_critical_hiding
// defined!" (level 1) and 0. d_ref starts as the mean diameter.
ReferenceCritical referenceThetaCritical(const ThetaCritical& thetaCritical,
                                         const GrainMixture& mixture, std::size_t classIndex,
                                         HidingReference reference, double meanDiameter);

// The shape mpm_multi and ashidamichiue share: theta_c = xi(d_i / d_ref) times the modified
// reference value (0 when negative); above it the formula's own transport.
class TransportHidingCapacity : public TransportCapacity {
public:
  double getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, std::size_t classIndex, double theta,
                          double& thetaCritical, double bedSlope,
                          double energySlope) const override;
  double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                          const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                          std::size_t classIndex, double theta, double& thetaCritical) const override;

protected:
  TransportHidingCapacity(const SedParameters& sedParameters);
  // The capacity of class i above its critical value.
  virtual double transportAbove(double theta, double thetaCritical, double d) const = 0;

private:
  template <typename Modify>
  double capacity(const ThetaCritical& source, const GrainMixture& mixture,
                  std::size_t classIndex, double theta, double& thetaCritical,
                  Modify modify) const;
  HidingReference reference_;
};

}  // namespace Korvella
