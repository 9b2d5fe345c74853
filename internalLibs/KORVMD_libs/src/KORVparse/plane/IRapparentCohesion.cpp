/*
 * Registers the tags of the APPARENT_COHESION block and gives its members their starting values.
 * Both constructors run defineTags, which ties each member to a tag through its address, and
 * resetMembers, which fills the members from the same default texts that the tags carry. Parsed
 * input reaches the members through those addresses. The class overrides no validate, so its input
 * is checked by the ranges and choices handed to the tags and by the inherited checks.
 */
#include "KORVparse/plane/IRapparentCohesion.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

const std::string saturationThreshold = "0.0";
const std::string angleDelta = "2.0";
const std::string angleOfRepose = "30.0";
const std::string heightAboveBed = "2.0";
// Default of both factor_tau_suc and factor_tau_suc2: a change here moves both, so different
// defaults would need a second constant.
const std::string suctionFactor = "0.1";
const std::string depositionThreshold = "1E-5";
const std::string off = "off";

}  // namespace

// The two flags make the block optional and single.
IRapparentCohesion::IRapparentCohesion(InputBlock* logicalParent)
    : InputBlock("APPARENT_COHESION", logicalParent, false, false) {
  defineTags();
  resetMembers();
}

// Used for a block with a logical master, so neither a block name nor flags are given here. The
// tags still have to be defined again, because they hold the addresses of this object's own
// members and not those of the master.
IRapparentCohesion::IRapparentCohesion(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// The numeric members have no initialisers in the class, so without this call they would hold
// indeterminate values until a tag fills them. A new member needs a line here as well as a tag.
void IRapparentCohesion::resetMembers() {
  using KORVtools::toDouble;
  saturation_threshold_deposition = toDouble(saturationThreshold);
  angle_deposition_delta = toDouble(angleDelta);
  local_slope_angle_repose_cohesion = toDouble(angleOfRepose);
  height_above_bed = toDouble(heightAboveBed);
  factor_tau_suc = toDouble(suctionFactor);
  factor_tau_suc2 = toDouble(suctionFactor);
  deposition_threshold = toDouble(depositionThreshold);
  inverse_apparent = off;
}

std::string IRapparentCohesion::getShortDescription() const {
  return "This block deals with approximating effects of apparent cohesion in 2D morphology. "
         "Apparent cohesion influences the slope stability and so the bank-failure algorithm. "
         "It influences the particle stability and so the bed-load and suspended-load "
         "transport. These effects are treated heuristically and need calibration with the "
         "parameters of this block.";
}

std::string IRapparentCohesion::getExample() const {
  return "APPARENT_COHESION\n"
         "{\n"
         "    saturation_threshold_deposition = 0.0 \n"
         "    angle_deposition_delta = 2 \n"
         "    local_slope_angle_repose_cohesion = 30\n"
         "    height_above_bed = 2.0\n"
         "    factor_tau_suc = 5.0\n"
         "    deposition_threshold = 1E-5\n"
         "    inverse_apparent = off\n"
         "}\n";
}

// The concrete class has to be named here, because the base class cannot know which type to build;
// the caller owns the result.
std::unique_ptr<InputBlock> IRapparentCohesion::createActual(InputBlock* actualParent) {
  return makeActual<IRapparentCohesion>(actualParent);
}

void IRapparentCohesion::defineTags() {
  // The tag stays registered, so input files may still give it, but the wrapper's message says
  // that deposition_threshold supplies the value instead.
  addLogicalTag(readNotUsed(
      realTag("saturation_threshold_deposition",
              "Degree of saturation from which the deposition angle is reduced linearly; 0 "
              "(recommended) reduces it from dry to fully saturated conditions.",
              saturationThreshold, saturationThreshold, this, &saturation_threshold_deposition,
              "[-]", makeRealRange(true, true, 0.0, true, false, 1.0)),
      "the saturation from which the deposition angle is reduced is taken from "
      "deposition_threshold"));
  // Zero is accepted and switches the reduction off. With the default of 2, a material that
  // deposits at 30 degrees when dry does so at 28 degrees when fully saturated.
  addLogicalTag(realTag("angle_deposition_delta",
                        "Reduction of the deposition angle at full saturation, which represents "
                        "the weight of the water held in the material (with 5, fully saturated "
                        "material has a deposition angle 5 degrees smaller).",
                        angleDelta, angleDelta, this, &angle_deposition_delta, "[Degree]",
                        notNegativeRealRange()));
  addLogicalTag(realTag("local_slope_angle_repose_cohesion",
                        "Angle of repose of the lateral local-slope correction of the critical "
                        "shear stress; it does not change the failure angles of the "
                        "gravitational transport.",
                        angleOfRepose, angleOfRepose, this, &local_slope_angle_repose_cohesion,
                        "[Degree]"));
  // The height is a multiple of ks, so with the default 2.0 and a ks of 0.05 m the particles are
  // taken to lie 0.1 m above the bed. Zero is outside the range.
  addLogicalTag(realTag("height_above_bed",
                        "Assumed height of the particles above the bed in multiples of the "
                        "roughness height ks; a special calibration parameter that should "
                        "usually keep its default.",
                        heightAboveBed, heightAboveBed, this, &height_above_bed, "[-]",
                        positiveRealRange()));
  addLogicalTag(realTag("factor_tau_suc",
                        "Main calibration factor: the theoretical apparent cohesion is reduced by "
                        "this factor.",
                        suctionFactor, suctionFactor, this, &factor_tau_suc, "[-]"));
  addLogicalTag(realTag("factor_tau_suc2",
                        "Second calibration factor: the theoretical apparent cohesion is reduced "
                        "by this factor.",
                        suctionFactor, suctionFactor, this, &factor_tau_suc2, "[-]"));
  addLogicalTag(realTag("deposition_threshold",
                        "Deposition height from which deposited material no longer has apparent "
                        "cohesion; of the order of the erosion depth of one time step.",
                        depositionThreshold, depositionThreshold, this, &deposition_threshold,
                        "[m]", positiveRealRange()));
  // The default has to be one of the listed choices, and readers of the member compare against
  // these words, so a renamed choice must be changed there too.
  addLogicalTag(textTag("inverse_apparent",
                        "'off' (recommended) raises the critical shear stress because of "
                        "apparent cohesion, which reduces sediment transport; 'on' lowers it "
                        "where no apparent cohesion acts, which increases sediment transport.",
                        off, off, this, &inverse_apparent, {"off", "on"}));
}

}  // namespace KORVparse
