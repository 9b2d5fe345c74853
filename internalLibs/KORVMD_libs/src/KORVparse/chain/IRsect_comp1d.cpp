/*
 * Describes how the hydraulic values of a cross section are found, either by iteration or from a
 * table, and ties the numerical parameters to that choice. The constructors only define the tags.
 * The tag "type" decides which of the others are required: the precision for an iteration, the two
 * intervals for a table. validate adds the one rule that a single tag cannot check, the order of
 * the two intervals.
 */
#include "KORVparse/chain/IRsect_comp1d.h"

#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

IRsect_comp1d::IRsect_comp1d(InputBlock* logicalParent)
    : InputBlock("SECTION_COMPUTATION", logicalParent, true, false) {
  // Defines the tags for the definition; the other constructor repeats the call because each block
  // needs tags that point to its own members.
  defineTags();
}

IRsect_comp1d::IRsect_comp1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRsect_comp1d::getShortDescription() const {
  return "Specifies the mode of section computation and the necessary parameters.";
}

std::string IRsect_comp1d::getLongDescription() const {
  return "The block defines the type and the parameters of the computation of the hydraulic "
         "characteristics of a cross section. The type 'iteration' computes the water level of "
         "a given wetted area iteratively, and all other hydraulic values, at every time step; "
         "it needs the precision. The type 'table' builds a table of water levels at the start "
         "and interpolates all needed values from it; it needs the minimum and the maximum "
         "interval between the water levels. In morphological simulations the table is updated "
         "when the bed has changed by more than a parameter of the block "
         "MORPHOLOGY->PARAMETER; low values of that parameter increase the simulation time "
         "drastically, because the table is then updated every time step.";
}

std::string IRsect_comp1d::getExample() const {
  return "PARAMETER\n"
         "{\n"
         "   [...]\n"
         "\n"
         "   SECTION_COMPUTATION\n"
         "   {\n"
         "      type = table\n"
         "      min_interval = 0.05\n"
         "      max_interval = 0.2\n"
         "   }\n"
         "   SECTION_COMPUTATION\n"
         "   {\n"
         "      type = iteration\n"
         "      precision = 0.001\n"
         "   }\n"
         "}\n";
}

int IRsect_comp1d::validate() {
  const int errors = InputBlock::validate();
  // Stops on inherited errors, so the comparison below does not add a second message about
  // intervals that already failed their own checks.
  if (errors != 0) return errors;
  // Compares the intervals only when both tags are present, since neither is required for the type
  // 'iteration' and a missing one would leave nothing meaningful to compare. Equal values fail
  // too: 0.05 and 0.2 pass, while 0.2 and 0.2 give the error, as their difference, the initial
  // interval of the table, would be 0.
  if (getNumTagsNamed("max_interval") > 0 && getNumTagsNamed("min_interval") > 0 &&
      min_interval_ >= max_interval_) {
    addError("The condition 'max_interval' ( = " + KORVtools::toString(max_interval_) +
             ") > 'min_interval' ( = " + KORVtools::toString(min_interval_) + ") fails!");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRsect_comp1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsect_comp1d>(actualParent);
}

void IRsect_comp1d::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  // Excludes 0 for the precision and for both intervals: a table step of 0 would never move on to
  // the next water level.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  // The words 'iteration' and 'table' appear again as conditions of the three tags further down; a
  // renamed or added type has to be carried over there.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "How the hydraulic state of a cross section is determined: 'iteration' computes the "
      "water level of a given wetted area iteratively, and all other hydraulic values, at "
      "every time step; 'table' builds a table at the start and interpolates all needed values "
      "from it during the computation.",
      "", "", this, true, false, makeRestrictedValues(2, "iteration", "table"), &type_, nullptr));
  addLogicalTag(std::make_unique<InputTagString>(
      "internal_levees",
      "With 'on' the forelands count as wetted only when the water level is higher than both "
      "limits of the main channel; this matters where a cross section has internal levees.",
      "off", "off", this, false, false, makeRestrictedValues(2, "on", "off"), &internal_levees_,
      nullptr));
  // The wrapper takes ownership of the number tag and adds the condition. The inner tag is itself
  // declared mandatory, and the wrapper limits that demand to blocks whose type is 'iteration'.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagNumber<double>>(
          "precision",
          "Largest difference between the given and the computed wetted area in the iterative "
          "determination of the water surface elevation.",
          "", "", this, true, false, any, &precision_, positive, "[m2]", makeUnboundedRealRange()),
      "type", "iteration", true));
  // Both intervals carry the same condition, so a block of type 'table' needs the two of them, and
  // validate can then compare them.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagNumber<double>>(
          "min_interval", "Smallest interval between the water surface elevations of the table.",
          "", "", this, true, false, any, &min_interval_, positive, "[m]",
          makeUnboundedRealRange()),
      "type", "table", true));
  // With a minimum of 0.05 and a maximum of 0.2, the initial interval named in the description is
  // 0.15. It is above 0 only because validate demands a maximum larger than the minimum.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagNumber<double>>(
          "max_interval",
          "Largest interval between the water surface elevations of the table. max_interval - "
          "min_interval is used as the initial interval to populate the water surface elevation "
          "table.",
          "", "", this, true, false, any, &max_interval_, positive, "[m]",
          makeUnboundedRealRange()),
      "type", "table", true));
}

}  // namespace KORVparse
