/*
 * Sets up the mandatory, single DOMAIN block as a logical block and as an actual block made from
 * it by createActual, with an empty defineTags in both cases.
 */
#include "KORVparse/IRdomain.h"

namespace KORVparse {

IRdomain::IRdomain(InputBlock* logicalParent) : InputBlock("DOMAIN", logicalParent, true, false) {
  defineTags();
}

IRdomain::IRdomain(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRdomain::getShortDescription() const {
  return "Defines the whole computational area and connects different specific areas.";
}

std::unique_ptr<InputBlock> IRdomain::createActual(InputBlock* actualParent) {
  return makeActual<IRdomain>(actualParent);
}

void IRdomain::defineTags() {}

}  // namespace KORVparse
