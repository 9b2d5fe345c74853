/*
 * Holds the soils of a region as a list of SOIL_DEF blocks and has no tags of its own.
 * IRkorvSub::validate walks soil_ptrV to give each soil its zone.
 */
#include "KORVparse/subsurface/IRmaterialSub.h"

namespace KORVparse {

IRmaterialSub::IRmaterialSub(InputBlock* logicalParent)
    : LinkedBlock("MATERIAL", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRsoilSub>(this));
  linkSubBlocks();
}

// The SOIL_DEF definition is registered on the logical block alone; the actual block only needs
// its own link to soil_ptrV.
IRmaterialSub::IRmaterialSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

void IRmaterialSub::linkSubBlocks() { links_.list("SOIL_DEF", soil_ptrV, "soil_ptrV"); }

std::string IRmaterialSub::getShortDescription() const {
  return "This block defines the characteristics of the material. It contains only inner "
         "blocks. ";
}

std::string IRmaterialSub::getLongDescription() const {
  return "The SOIL_DEF block defines all different zones with different soils. ";
}

std::string IRmaterialSub::getExample() const {
  return "MATERIAL\n"
         "{\n"
         "   SOIL_DEF\n"
         "   {\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRmaterialSub::createActual(InputBlock* actualParent) {
  return makeActual<IRmaterialSub>(actualParent);
}

void IRmaterialSub::defineTags() {}

}  // namespace KORVparse
