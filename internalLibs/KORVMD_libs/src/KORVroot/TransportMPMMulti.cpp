#include "KORVroot/TransportMPMMulti.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

TransportMPMMulti::TransportMPMMulti(const SedParameters& sedParameters,
                                     PlaneElementInterface* element)
    : TransportCapacity(sedParameters, element),
      exponent_(sedParameters.bedloadExponent),
      reference_(sedParameters.getHidingReference()) {
  factor_ = sedParameters.bedloadFactor * 8.0 * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

template <typename Modify>
double TransportMPMMulti::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                                   std::size_t classIndex, double theta, double& thetaCritical,
                                   Modify modify) const {
  const ReferenceCritical ref = referenceThetaCritical(source, mixture, classIndex, reference_,
                                                       mixture.getMeanDiameter());
  KORVMD_ASSERT(ref.diameter >= 0.0,
                "failure in mpm_multi. mean grain size diameter of mixture = " +
                    KORVtools::toString(ref.diameter));
  const double d = diameter(classIndex);
  thetaCritical =
      egiazaroffHidingFactor(d / ref.diameter) * std::max(0.0, modify(ref.thetaCritical));
  if (!(thetaCritical < theta)) return 0.0;
  return factor_ * std::pow(theta - thetaCritical, exponent_) * std::sqrt(d * d * d);
}

double TransportMPMMulti::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                           const GrainMixture& mixture, const HydraulicData&,
                                           std::size_t classIndex, double theta,
                                           double& thetaCritical, double bedSlope, double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

double TransportMPMMulti::getCapacityPlane(PlaneElementInterface& element,
                                           const GrainMixture& mixture, const HydraulicData&,
                                           std::size_t classIndex, double theta,
                                           double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
