/*
 * Computes the factor that reduces bed shear stress over bed forms, for 2D elements and for 1D
 * cross sections. Both MPM paths turn a d90 into a grain Strickler value through grainLaw_ and
 * share bedFormsReductionMPM for the final ratio. The slope-dependent variant ignores depth and
 * d90 and looks at the bed gradient alone.
 */
#include "KORVroot/BedFormsReductionFactor.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KorvException.h"
#include "physics/Friction.h"

#include <cmath>

namespace Korvella {

double bedFormsReductionMPM(double chezyFactor, double depth, double grainStrickler) {
  KORV_ASSERT(grainStrickler != 0.0, "KORVroot/BedFormsReductionFactor", "kstr_grain != 0.0");
  return physics::bedFormFactor(
      physics::stricklerOfConveyance(chezyFactor, depth, getSettings().sqrtGravity),
      grainStrickler);
}

BedFormsReductionFactorMPM::BedFormsReductionFactorMPM() : grainLaw_(1, 21.1) {}

double BedFormsReductionFactorMPM::getFactorForElement(const PlaneElementInterface& element,
                                                       double depth, double d90) const {
  return bedFormsReductionMPM(element.getChezyFactor(), depth, grainLaw_.getGrainRoughness(d90));
}

double BedFormsReductionFactorMPM::getFactorForCrossSection(
    double chezyFactor, double depth, const ChainCrossSectionInterface& crossSection) const {
  double weights = 0.0;
  double weightedD90 = 0.0;
  for (std::size_t i = 0; i < crossSection.getNumSoilDescriptions(); ++i) {
    const SoilDescription& soil = crossSection.getSoilDescription(i);
    if (!soil.isBedloadActive()) continue;
    weights += soil.getWeight();
    // Weights 2 and 6 with d90 of 0.01 and 0.03 m sum to 0.2, and 0.2 / 8 gives 0.025 m.
    weightedD90 += soil.getWeight() * soil.getBedloadMixture().getCharacteristicDiameter(0.9);
  }
  // Without bed-load active parts the division below would be by zero, so no reduction is applied.
  if (weights <= 1e-15) return 1.0;
  return bedFormsReductionMPM(chezyFactor, depth, grainLaw_.getGrainRoughness(weightedD90 / weights));
}

double BedFormsReductionFactorSlopeDependent::getFactorForElement(
    const PlaneElementInterface& element, double, double) const {
  const double slope = std::hypot(element.getBedGradientX(), element.getBedGradientY());
  // Gradients 0.03 and 0.04 give a slope of about 0.05: a limit of 0.06 yields factor_, a limit of
  // 0.04 yields 1.
  return slopeLimit_ > slope ? factor_ : 1.0;
}

}  // namespace Korvella
