/*
 * Supplies the PROJECT block with its texts and no tags: defineTags is empty, yet both
 * constructors call it, so a tag added there would reach logical and actual objects alike.
 */
#include "KORVparse/IRproject.h"

namespace KORVparse {

IRproject::IRproject(InputBlock* logicalParent)
    : InputBlock("PROJECT", logicalParent, true, false) {
  defineTags();
}

IRproject::IRproject(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRproject::getShortDescription() const {
  return "Contains some meta information about the setup. This is the onlyblock without further "
         "inner blocks.";
}

std::unique_ptr<InputBlock> IRproject::createActual(InputBlock* actualParent) {
  return makeActual<IRproject>(actualParent);
}

void IRproject::defineTags() {}

}  // namespace KORVparse
