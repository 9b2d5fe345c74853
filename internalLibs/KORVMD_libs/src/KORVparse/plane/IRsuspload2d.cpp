#include "KORVparse/plane/IRsuspload2d.h"

namespace KORVparse {

IRsuspload2d::IRsuspload2d(InputBlock* logicalParent)
    : LinkedBlock("SUSPENDED_LOAD", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRsuspparam2d>(this));
  linkSubBlocks();
}

IRsuspload2d::IRsuspload2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRsuspload2d::linkSubBlocks() { links_.single("PARAMETER", susp_param_ptr, "susp_param_ptr"); }

std::string IRsuspload2d::getShortDescription() const {
  return "In this block all information needed for suspended load transport simulation is "
         "described. ";
}

std::unique_ptr<InputBlock> IRsuspload2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspload2d>(actualParent);
}

void IRsuspload2d::defineTags() {}

}  // namespace KORVparse
