/*
 * Holds the parameters of a soil-water retention curve and refuses those the van Genuchten formula
 * cannot take. Both constructors first give the members their starting values and then register
 * tags that point at these members. The value of the type tag decides which of the other
 * parameters are demanded. Validation runs the inherited checks first and turns to the limits of
 * the curve itself only when they found nothing.
 */
#include "KORVparse/bedmaterial/IRretentionmodel.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
// A reference rather than a copy: binding it does not read the string, so it does not depend on
// the order in which the constants of different source files are constructed.
const std::string& airEntryHead = Korvella::defaults::plane2d::retentionAirEntryPressureHead;
}  // namespace

IRretentionmodel::IRretentionmodel(InputBlock* logicalParent)
    : InputBlock("RETENTION_MODEL", logicalParent, false, false) {
  resetMembers();
  defineTags();
}

IRretentionmodel::IRretentionmodel(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRretentionmodel::resetMembers() {
  // "empty" is neither of the two words the type tag lists, so a block whose type was not applied
  // matches no model in validate or in the conditions of defineTags.
  type = "empty";
  // The numbers are parsed from the same texts that defineTags hands to the tags ("2", "2", "2",
  // "8" and airEntryHead). Change both places together, or the documented value and the starting
  // value part.
  lambda = KORVtools::toDouble("2");
  l = KORVtools::toDouble("2");
  n = KORVtools::toDouble("2");
  alpha = KORVtools::toDouble("8");
  hs = KORVtools::toDouble(airEntryHead);
}

std::string IRretentionmodel::getShortDescription() const {
  return "This block defines soil retention model and its parameters needed to asses the "
         "apparent cohesion effects of the soil.";
}

std::string IRretentionmodel::getLongDescription() const {
  return "For the description of the soil properties and pore-distributions one can define "
         "empirical relationships. These empirical formulas are needed to describe the "
         "relationship between the water saturation and the capillary pressure. "
         "This relationship is needed to assess effects of apparent cohesion in the numerical "
         "model. ";
}

std::string IRretentionmodel::getExample() const {
  return "BEDMATERIAL\n"
         "{\n"
         "   RETENTION_MODEL\n"
         "   {\n"
         "   type = van_genuchten\n"
         "   hs = -0.001\n"
         "   alpha = 6\n"
         "   n = 2.1\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "\n"
         "BEDMATERIAL\n"
         "{\n"
         "   RETENTION_MODEL\n"
         "   {\n"
         "   type = brooks_corey\n"
         "   lambda = 2\n"
         "   l = 2\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// The van Genuchten curve is defined only for n > 1 and a negative air-entry head; the tags'
// ranges (n > 0, hs <= 0) also serve Brooks-Corey, so the curve's own limits are checked here.
int IRretentionmodel::validate() {
  int errors = InputBlock::validate();
  // After an inherited error the values may not be usable, so the curve is not judged on them. For
  // brooks_corey the count returned here is 0, and n and alpha are not looked at.
  if (errors != 0 || type != "van_genuchten") return errors;
  // With the usual m = 1 - 1/n, n = 1 gives m = 0 and a saturation that no longer changes with
  // suction. A value such as 0.8 lies within the tag's range and is stopped only here.
  if (n <= 1.0) {
    addError("The van Genuchten retention model needs 'n' larger than 1, but it is '" +
             KORVtools::toString(n) + "'. Please correct the input.");
    ++errors;
  }
  // There is no return after the check of n, so one run reports both faults: n = 1 with hs = 0
  // gives 2 errors.
  if (hs >= 0.0) {
    addError(
        "The van Genuchten retention model needs a negative air-entry pressure head 'hs', "
        "but it is '" +
        KORVtools::toString(hs) + "'. Please correct the input.");
    ++errors;
  }
  // 1 / alpha is the suction at which the soil begins to drain: some decimetres in a sand,
  // some metres in a clay. alpha per cm is a hundred times smaller.
  if (errors == 0 && alpha < 0.1)
    addWarning("alpha = " + KORVtools::toString(alpha) +
               " 1/m: the van Genuchten alpha of soils lies about 0.5 1/m (clay) to 15 1/m (sand), the inverse of "
               "the suction at which the soil begins to drain, here " + KORVtools::toString(1.0 / alpha) +
               " m. alpha is given per metre; is it written per cm (" + KORVtools::toString(alpha * 100.0) +
               " 1/m)?");
  // The alpha warning does not raise the count. For alpha = 0.06 it names a suction of 1 / 0.06,
  // about 16.7 m, and proposes 0.06 * 100 = 6 1/m, and the result is still 0.
  return errors;
}

std::unique_ptr<InputBlock> IRretentionmodel::createActual(InputBlock* actualParent) {
  return makeActual<IRretentionmodel>(actualParent);
}

void IRretentionmodel::defineTags() {
  // Each bound takes three arguments: whether it applies, whether it is inclusive, and its value.
  // This one is "greater than 0" with no upper bound; the next is "0 or less" with no lower bound.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  const ValueRange<double> notPositive = makeRealRange(false, false, 0.0, true, true, 0.0);
  const std::string brooksCorey = "Dimensionless soil parameter used for the Brooks-Corey model.";
  const std::string vanGenuchten = "Dimensionless soil parameter for the van Genuchten model.";
  // The two permitted words are repeated in the conditions below, and validate compares with
  // "van_genuchten". Renaming one means changing it in all these places.
  addLogicalTag(textTag("type",
                        "Two different analytical models to describe the retention curve can be "
                        "specified. These are a modified version of the 'van Genuchten' model "
                        "and the 'Brooks-Corey' model. At the moment the use of the van "
                        "Genuchten model is recommended. ",
                        "", "empty", this, &type, {"van_genuchten", "brooks_corey"},
                        Presence::Mandatory));
  // The wrapper ties the mandatory presence to the type: a van_genuchten block may leave out
  // lambda and l, as the first block of getExample does.
  addLogicalTag(requiredIf(
      realTag("lambda", brooksCorey, "", "2", this, &lambda, "[-]", positive, Presence::Mandatory),
      "type", {"brooks_corey"}));
  addLogicalTag(
      requiredIf(realTag("l", brooksCorey, "", "2", this, &l, "[-]", positive, Presence::Mandatory),
                 "type", {"brooks_corey"}));
  addLogicalTag(requiredIf(
      realTag("n", vanGenuchten, "", "2", this, &n, "[-]", positive, Presence::Mandatory), "type",
      {"van_genuchten"}));
  addLogicalTag(requiredIf(
      realTag("alpha", vanGenuchten, "", "8", this, &alpha, "[1/m]", positive, Presence::Mandatory),
      "type", {"van_genuchten"}));
  // hs carries no condition on the type, since both models use it, and it is not marked mandatory.
  // Its range includes 0, which validate then refuses for van Genuchten alone.
  addLogicalTag(realTag("hs",
                        "This parameter specifies the air-entry pressure head of the soil. It "
                        "characterizes the negative pressure which is needed to drain the "
                        "largest pores of the soil. It therefore can be seen as description of "
                        "the largest pores of the soil and as the threshold describing the "
                        "transition from the saturated zone to the unsaturated zone.",
                        airEntryHead, airEntryHead, this, &hs, "[m]", notPositive));
}

}  // namespace KORVparse
