/*
 * Declares the settings of a 1D bed-load run and binds each to a member. Both constructors first
 * give the members their start values and then hand the members' addresses to the tags. There is
 * no validate() of its own here: the range of upwind and the word lists of the two text tags are
 * the limits this block sets itself.
 */
#include "KORVparse/chain/IRbedparameter1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

// Serves as start value, as default text and as first allowed word of velocity_area, so the three
// cannot drift apart.
const std::string& general = Korvella::defaults::chain1d::bedloadVelocityArea;

}  // namespace

IRbedparameter1d::IRbedparameter1d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRbedparameter1d::IRbedparameter1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// The numbers are converted from the same texts that defineTags() states as defaults ("0.6" and
// "1"); a changed default has to be changed in both places.
void IRbedparameter1d::resetMembers() {
  upwind = KORVtools::toDouble("0.6");
  abrasion = "off";
  hydroStep = KORVtools::toInt("1");
  velocityArea = general;
}

std::string IRbedparameter1d::getShortDescription() const {
  return "This block defines parameters concerning the bedload computation.";
}

std::string IRbedparameter1d::getLongDescription() const {
  return "General parameters of bed-load runs.";
}

std::string IRbedparameter1d::getExample() const {
  return "BEDLOAD\n{\n   [...]\n   PARAMETER\n   {\n      upwind = 0.7\n   }\n   [...]\n}\n";
}

std::unique_ptr<InputBlock> IRbedparameter1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedparameter1d>(actualParent);
}

void IRbedparameter1d::defineTags() {
  // Both ends of the range are allowed. A value of 0.7 takes 70 % of the flux from the upstream
  // cross section and leaves 30 % to the other one; 0.5 weighs both equally and 1 uses the
  // upstream one alone.
  addLogicalTag(realTag("upwind",
                        "Share of the sediment flux on an edge taken from the upstream cross "
                        "section; 0.5 to 1 depending on the stability of the run. Changing it can "
                        "remove jagged deposition patterns.",
                        "", "0.6", this, &upwind, "",
                        makeRealRange(true, true, 0.5, true, true, 1.0), Presence::Mandatory));
  addLogicalTag(textTag("abrasion", "Whether the loss of sediment volume by abrasion is computed.",
                        "off", "off", this, &abrasion, {"off", "on"}));
  // With h = 4 the hydraulic steps are 4, 7, 10 and so on. With h = 1 the interval h - 1 would be
  // 0, so values of 1 or less need their own rule: every step.
  addLogicalTag(integerTag("hydro_step",
                           "The river chain's way of speeding up long morphological runs (it "
                           "has no morphological factor): the hydraulics are recomputed only on "
                           "some time steps, the first on step h = hydro_step, then on every "
                           "(h - 1)-th step (3: steps 3, 5, 7, ...); 1 or less recomputes them on "
                           "every step. On the steps between, the boundaries, inner weirs and "
                           "gates and the sources still bring and take their water by their laws, "
                           "which moves on by the fluxes of the last hydraulic step, made to "
                           "follow the water; the bed moves on every step. A step where the "
                           "water or the bed has changed too much since (a cross section wetted "
                           "or dried, a depth changed by 1 %, the bed moved by 5 % of the depth, "
                           "a structure's discharge changed by 10 %) is a hydraulic step all the "
                           "same, so hydro_step is the most steps between two. So the chain keeps "
                           "its water, while its flow follows a fast change later than with 1. It "
                           "saves part of the hydraulics of the steps between; the bed load is "
                           "computed on every step. The run's end reports the hydraulic steps "
                           "taken and how many were forced.",
                           "", "1", this, &hydroStep, {}, Presence::Optional, "passes (time steps)"));
  addLogicalTag(textTag("velocity_area",
                        "Which part of the cross-section area gives the velocity u = Q/A of the "
                        "bed-load formula.",
                        general, general, this, &velocityArea, {general, "main", "bottom"}));
}

}  // namespace KORVparse
