/*
 * Reads the grain diameters and checks their order once the inherited checks have passed. Both
 * constructors bind the diameters tag to the object's own vector, which validate then walks.
 */
#include "KORVparse/IRgrainclass.h"

#include "KORVparse/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

IRgrainclass::IRgrainclass(InputBlock* logicalParent)
    : InputBlock("GRAIN_CLASS", logicalParent, true, false) {
  defineTags();
}

IRgrainclass::IRgrainclass(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRgrainclass::getShortDescription() const {
  return "The diameters of the grain classes of the sediment.";
}

int IRgrainclass::validate() {
  // Inherited errors are returned unchanged, and the order is then not checked.
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  for (std::size_t i = 0; i < diameters.size(); ++i) {
    // The first diameter has no predecessor and need only be positive. For 0.5, 2, 2 the third
    // fails, as 2 is not greater than 2, and the message names diameter nr. 3. The first failure
    // ends the check; an empty list passes this loop.
    if (diameters[i] > 0.0 && (i == 0 || diameters[i] > diameters[i - 1])) continue;
    addError("The grain diameters must be greater than 0 and strictly ascending: diameter nr. " +
             std::to_string(i + 1) + " is " + KORVtools::toString(diameters[i]) + " mm.");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRgrainclass::createActual(InputBlock* actualParent) {
  return makeActual<IRgrainclass>(actualParent);
}

void IRgrainclass::defineTags() {
  addLogicalTag(realListTag("diameters", "grain diameters of the classes, ascending", this,
                            &diameters, "mm"));
}

}  // namespace KORVparse
