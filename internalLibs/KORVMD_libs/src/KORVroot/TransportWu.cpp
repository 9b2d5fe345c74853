/*
 * Computes the bed-load capacity of a grain class from the excess of the Shields value over a
 * critical value corrected for hiding and exposure. The chain reads its hiding factors from a
 * vector that prepareModifiers fills per element, so that call must come first. The plane works
 * its factor out from the mixture passed to each capacity call. Both return zero unless the
 * Shields value exceeds the corrected critical value.
 */
#include "KORVroot/TransportWu.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"
#include "physics/Bedload.h"
#include "physics/Hiding.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

// The chain factors start at zero, which makes the critical value zero and the chain capacity zero
// until prepareModifiers has run.
TransportWu::TransportWu(const SedParameters& sedParameters,
                         double hidingExponent)
    : TransportCapacity(sedParameters),
      hidingExponent_(hidingExponent),
      chainHidingFactors_(sedParameters.getNumGrainClasses(), 0.0) {
  factor_ = sedParameters.bedloadFactor *
            std::sqrt(sedParameters.getS_Minus_1() * getSettings().gravity);
}

double TransportWu::hidingExposureFactor(const GrainMixture& mixture, std::size_t k) const {
  // The smaller of the two sizes keeps both the diameter and the fraction lookups within range.
  const int count = static_cast<int>(std::min(mixture.size(), sedParameters_.getNumGrainClasses()));
  // For diameters 1 and 3 with fractions of 0.5 each, the finer class gets 0.5 / 2 + 1.5 / 4 =
  // 0.625 and the coarser 0.5 / 4 + 1.5 / 6 = 0.375. The bases of the power are then 0.6 and 1.67.
  const double p_hiding = physics::wuHidingProbability(
      count, diameter(k), [this](int j) { return diameter(static_cast<std::size_t>(j)); },
      [&mixture](int j) { return mixture[static_cast<std::size_t>(j)]; });
  // A mixture whose fractions are all zero gives a sum of zero, which would be a divisor in the
  // factor.
  KORV_ASSERT(p_hiding > 1e-10, "KORVroot/TransportWu",
              "failure in WU. p_hiding = " + KORVtools::toString(p_hiding));
  const double hiding_exposure_factor = physics::wuHidingExposureFactor(p_hiding, hidingExponent_);
  KORV_ASSERT(hiding_exposure_factor > 0.0, "KORVroot/TransportWu", "");
  KORV_ASSERT(1.0 - p_hiding < 1.0, "KORVroot/TransportWu", "");
  return hiding_exposure_factor;
}

void TransportWu::prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                                   const std::vector<double>&) {
  // A single class with fraction 1 has p = 0.5 and so a factor of 1 for any exponent; the mixture
  // need not be read.
  if (chainHidingFactors_.size() == 1) {
    chainHidingFactors_[0] = 1.0;
  } else {
    for (std::size_t k = 0; k < chainHidingFactors_.size(); ++k)
      chainHidingFactors_[k] = hidingExposureFactor(soil.getBedloadMixture(), k);
  }
  prepareEachModifier(element);
}

double TransportWu::capacity(std::size_t classIndex, double theta, double thetaCritical) const {
  const double phi_bi = physics::wuTransport(theta, thetaCritical);
  // This bound also fails for an infinite or NaN result.
  KORV_ASSERT(phi_bi < 1E32, "KORVroot/TransportWu", "");
  KORV_ASSERT(sedParameters_.getS_Minus_1() > 0.0, "KORVroot/TransportWu",
              "sedParameters_->getS_Minus_1() > 0.0");
  const double d = diameter(classIndex);
  const double bedLoadQ = factor_ * std::sqrt(d * d * d) * phi_bi;
  KORV_ASSERT(bedLoadQ >= 0.0, "KORVroot/TransportWu", "");
  KORV_ASSERT(bedLoadQ == bedLoadQ, "KORVroot/TransportWu", "");
  return bedLoadQ;
}

double TransportWu::getCapacityChain(ChainCrossSectionInterface& crossSection, const GrainMixture&,
                                     const HydraulicData&, std::size_t classIndex, double theta,
                                     double& thetaCritical, double bedSlope, double) const {
  ChainElementInterface& element = crossSection.getElement();
  const double bounded =
      std::max(sedParameters_.minThetaCritic,
               modifiedChain(element, bedSlope, element.getThetaCritical().getValue(classIndex)));
  // The hiding factor is applied after the lower bound, so the final critical value may lie below
  // that minimum.
  thetaCritical = bounded * chainHidingFactors_[classIndex];
  // The zero test keeps a zero critical value out of the ratio theta / theta_c. With theta = 0.08
  // and theta_c = 0.04 the excess is 1; at equality nothing moves.
  if (thetaCritical != 0.0 && thetaCritical < theta) return capacity(classIndex, theta, thetaCritical);
  return 0.0;
}

double TransportWu::getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                                     const HydraulicData&,
                                     const PlaneMixtureValues&, std::size_t classIndex, double theta,
                                     double& thetaCritical) const {
  double thetaCr = std::max(sedParameters_.minThetaCritic,
                            modifiedPlane(element, classIndex,
                                          element.getThetaCritical().getValue(classIndex), theta));
  KORV_ASSERT(thetaCr > 0.0, "KORVroot/TransportWu", "");
  // With one class the factor is left out, in line with the 1 that the chain stores.
  if (sedParameters_.getNumGrainClasses() > 1) {
    thetaCr *= hidingExposureFactor(mixture, classIndex);
    KORV_ASSERT(thetaCr > 0.0, "KORVroot/TransportWu", "");
  }
  thetaCritical = thetaCr;
  if (thetaCritical < theta) return capacity(classIndex, theta, thetaCritical);
  return 0.0;
}

}  // namespace Korvella
