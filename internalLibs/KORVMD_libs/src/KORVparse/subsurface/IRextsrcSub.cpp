/*
 * Reads an additional water source of the lattice: a strength and two lists that must be equally
 * long. The constructors reset the strength and bind the tags to the members, and validate adds
 * the comparison of the lists to the base checks. The lists are read and checked, yet their tags
 * carry a note that the model uses the strength alone.
 */
#include "KORVparse/subsurface/IRextsrcSub.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

IRextsrcSub::IRextsrcSub(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

IRextsrcSub::IRextsrcSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// The same text as the default of the 'value' tag; the lists need no reset as they start empty.
void IRextsrcSub::resetMembers() { value = KORVtools::toDouble("0.0"); }

std::string IRextsrcSub::getShortDescription() const {
  return "The external source block is used for additional sources to model inflow or outtake "
         "of water without using a boundary condition. ";
}

std::string IRextsrcSub::getLongDescription() const {
  return "An external source adds water to the lattice (or takes it out) without a boundary "
         "condition. 'value' is the strength of the source; 'x_values' and 'y_values' are "
         "paired lists of equal length that describe the source. Only the strength of the "
         "first EXTERNAL_SOURCE block of a region is applied.";
}

std::string IRextsrcSub::getExample() const {
  return "SOURCE\n"
         "{\n"
         "   [...]\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      value = 0.05\n"
         "      x_values = ( 0.0 1.0 )\n"
         "      y_values = ( 0.0 1.0 )\n"
         "   }\n"
         "}\n";
}

int IRextsrcSub::validate() {
  const int errors = InputBlock::validate();
  // The lengths are compared only when the base checks found nothing, so a list already reported
  // does not bring a second message. Two x_values with one y_value give one error; equal lengths
  // return the zero from above.
  if (errors != 0 || x_values.size() == y_values.size()) return errors;
  addError("Number of x- and y-values must be the same.");
  return 1;
}

std::unique_ptr<InputBlock> IRextsrcSub::createActual(InputBlock* actualParent) {
  return makeActual<IRextsrcSub>(actualParent);
}

void IRextsrcSub::defineTags() {
  addLogicalTag(realTag("value", " ", "", "0.0", this, &value, "[m2/s]",
                        makeRealRange(true, true, 0.0, false, false, 0.0), Presence::Mandatory));
  // The lattice takes one source strength, `value` of the first block.
  const std::string strengthOnly =
      "the subsurface model takes only the value of the first EXTERNAL_SOURCE block, as the "
      "source strength of the whole lattice";
  // readNotUsed attaches the explanation to a tag that stays mandatory, so input must still supply
  // both lists even though only the strength takes effect.
  addLogicalTag(readNotUsed(realListTag("x_values", "", this, &x_values, "", 0, Presence::Mandatory),
                            strengthOnly));
  addLogicalTag(readNotUsed(realListTag("y_values", "", this, &y_values, "", 0, Presence::Mandatory),
                            strengthOnly));
}

}  // namespace KORVparse
