#include "KORVroot/TransportAshidaMichiue.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

TransportAshidaMichiue::TransportAshidaMichiue(const SedParameters& sedParameters,
                                               PlaneElementInterface* element)
    : TransportCapacity(sedParameters, element), reference_(sedParameters.getHidingReference()) {
  factor_ = sedParameters.bedloadFactor * 17.0 * std::sqrt(sedParameters.getS_Minus_1()) *
            getSettings().sqrtGravity;
}

template <typename Modify>
double TransportAshidaMichiue::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                                        std::size_t classIndex, double theta,
                                        double& thetaCritical, Modify modify) const {
  const ReferenceCritical ref = referenceThetaCritical(source, mixture, classIndex, reference_,
                                                       mixture.getMeanDiameter());
  KORVMD_ASSERT(ref.diameter >= 0.0, "dm_ >= 0.0");
  const double d = diameter(classIndex);
  thetaCritical =
      egiazaroffHidingFactor(d / ref.diameter) * std::max(0.0, modify(ref.thetaCritical));
  if (!(thetaCritical < theta)) return 0.0;
  return factor_ * (theta - thetaCritical) * (std::sqrt(theta) - std::sqrt(thetaCritical)) *
         std::sqrt(d * d * d);
}

double TransportAshidaMichiue::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                                const GrainMixture& mixture, const HydraulicData&,
                                                std::size_t classIndex, double theta,
                                                double& thetaCritical, double bedSlope,
                                                double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

double TransportAshidaMichiue::getCapacityPlane(PlaneElementInterface& element,
                                                const GrainMixture& mixture, const HydraulicData&,
                                                std::size_t classIndex, double theta,
                                                double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
