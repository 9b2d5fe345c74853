/*
 * Declares the tags for the action of plants on flow and sediment and checks that the plants are
 * not smoother than the grain. Tag values go straight into the members whose addresses defineTags
 * hands over, and validate compares two of them after the inherited checks. The Strickler values
 * have no default and must be given, while the Shields parameters fall back on a shared one.
 */
#include "KORVparse/plane/IRvegFeedback2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {
// Defaults are passed to the tags as text; this one agrees with the 0.047 that the header gives
// both Shields members, so the two places must change together.
const std::string shields = "0.047";
const std::string strickler = "[m^{1/3}s^{-1}]";
}  // namespace

IRvegFeedback2d::IRvegFeedback2d(InputBlock* logicalParent)
    : InputBlock("FEEDBACK", logicalParent, true, false) {
  defineTags();
}

IRvegFeedback2d::IRvegFeedback2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRvegFeedback2d::getShortDescription() const {
  return "The FEEDBACK block for vegetation defines general settings related to the "
         "interactions between hydromorphodynamics and vegetation. ";
}

std::string IRvegFeedback2d::getLongDescription() const {
  return "This block defines the settings related to the feedback between hydromorphodynamics "
         "and vegetation.";
}

std::string IRvegFeedback2d::getExample() const {
  return "VEGETATION\n"
         "{\n"
         "\t\t[...]\n"
         "\t\tFEEDBACK\n"
         "\t\t{\n"
         "   }\n"
         "}\n";
}

// A higher Strickler value means a smoother bed. With ks_grain = 40, ks_veg = 30 leaves (30 /
// 40)^2 = 0.5625 of the shear to the bed load, whereas 50 would give 1.5625 and is refused. Equal
// values pass.
int IRvegFeedback2d::validate() {
  const int errors = InputBlock::validate();
  // With inherited errors the Strickler members may still hold their initial 0, so comparing them
  // would tell nothing.
  if (errors > 0) return errors;
  if (ks_veg_ > ks_grain_) {
    addError("The Strickler value ks_veg = " + KORVtools::toString(ks_veg_) + " lies above ks_grain = " +
             KORVtools::toString(ks_grain_) +
             ": vegetation roughens the bed, so ks_veg must not exceed ks_grain (the bed load under the "
             "plants would take more than the grain's shear).");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRvegFeedback2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegFeedback2d>(actualParent);
}

void IRvegFeedback2d::defineTags() {
  addLogicalTag(realTag("theta_critic_veg",
                        "Critical Shields parameter due to vegetation, reached when the biomass "
                        "equals its maximum.",
                        shields, shields, this, &theta_critic_veg_));
  addLogicalTag(realTag("theta_critic_grain",
                        "Critical Shields parameter of the grain without vegetation; meant to "
                        "equal the value of the MORPHOLOGY block.",
                        shields, shields, this, &theta_critic_grain_, "", positiveRealRange()));
  // Kept above zero because the shear share under the plants divides by this value.
  addLogicalTag(realTag("ks_grain",
                        "Strickler coefficient of the grain without vegetation; also the value "
                        "with which sediment transport under vegetation is limited.",
                        "", "", this, &ks_grain_, strickler, positiveRealRange(),
                        Presence::Mandatory));
  addLogicalTag(realTag("ks_veg",
                        "Strickler coefficient of the vegetation, at most ks_grain.", "", "", this,
                        &ks_veg_, strickler, positiveRealRange(), Presence::Mandatory));
  addLogicalTag(realTag("z_uprooting",
                        "Soil depth of uprooting: a plant is removed (biomass 0) when the bed "
                        "elevation of its cell changes by more than this value.",
                        "", "", this, &z_uprooting_, "[m]", {}, Presence::Mandatory));
  addLogicalTag(realTag("z_burial",
                        "Sediment deposition that kills the vegetation by burial; reported, not "
                        "used further.",
                        "", "", this, &z_burial_, "[m]", {}, Presence::Mandatory));
}

}  // namespace KORVparse
