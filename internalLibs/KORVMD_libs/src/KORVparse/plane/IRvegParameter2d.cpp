/*
 * Declares the one switch that tells the vegetation model whether the region runs with morphology.
 * The constructors, defineTags and createActual work together as in the sibling blocks of
 * VEGETATION, and the inherited validation is used unchanged.
 */
#include "KORVparse/plane/IRvegParameter2d.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRvegParameter2d::IRvegParameter2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
}

IRvegParameter2d::IRvegParameter2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRvegParameter2d::getShortDescription() const {
  return "The GENERAL settings for the vegetation module. ";
}

std::string IRvegParameter2d::getLongDescription() const {
  return "GENERAL settings.";
}

std::string IRvegParameter2d::getExample() const {
  return "VEGETATION\n"
         "{\n"
         "\t\t[...]\n"
         "\t\tPARAMETER\n"
         "\t\t{\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRvegParameter2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegParameter2d>(actualParent);
}

// Each object binds the tag to its own only_hydro_, so the definition and an actual block never
// share a value. The default 0 matches the member's initial value and must stay in step with it.
void IRvegParameter2d::defineTags() {
  addLogicalTag(integerTag("only_hydro",
                           "1 when the region runs without MORPHOLOGY block (a hydrodynamic "
                           "simulation), 0 when both HYDRAULICS and MORPHOLOGY are active.",
                           "0", "0", this, &only_hydro_));
}

}  // namespace KORVparse
