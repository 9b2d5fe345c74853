/*
 * Defines the SOURCE block of suspended load, a container without tags whose EXTERNAL_SOURCE
 * blocks are gathered in a list. The definition constructor registers the sub-block that may
 * occur, and actual blocks are made from that definition through createActual.
 */
#include "KORVparse/chain/IRsuspsrc1d.h"

namespace KORVparse {

IRsuspsrc1d::IRsuspsrc1d(InputBlock* logicalParent)
    : LinkedBlock("SOURCE", logicalParent, false, false) {
  // Only the definition adds the sub-block; an actual block refers to it through its master.
  addLogicalBlock(std::make_unique<IRsuspextsrc1d>(this));
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

IRsuspsrc1d::IRsuspsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // The link is declared as a list, so several sources can stand side by side. It must carry the
  // same block name as in the definition constructor.
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

std::string IRsuspsrc1d::getShortDescription() const {
  return "The SOURCE block for suspended load in 1D contains  external sources for lateral "
         "suspended load inflow. ";
}

std::string IRsuspsrc1d::getLongDescription() const {
  return "It is possible to define a time depending addition or subtraction of suspended "
         "sediment or pollutant in [m3/s]. The time evolution of the volume is stored in a normal "
         "boundary file (without pores!). The declaration of the sources is introduced by the "
         "keyword SOURCE Each sources is described in a EXTERNAL_SOURCE block. ";
}

std::string IRsuspsrc1d::getExample() const {
  return "SUSPENDED_LOAD\n{\n   [...]\n   SOURCE\n   {\n      EXTERNAL_SOURCE\n      {\n"
         "         [...]\n      }\n      EXTERNAL_SOURCE\n      {\n         [...]\n      }\n"
         "   }\n   [...]\n}\n";
}

std::unique_ptr<InputBlock> IRsuspsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspsrc1d>(actualParent);
}

void IRsuspsrc1d::defineTags() {}

}  // namespace KORVparse
