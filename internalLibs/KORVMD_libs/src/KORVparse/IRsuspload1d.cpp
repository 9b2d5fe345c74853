/*
 * Defines the SUSPENDED_LOAD block and the typed link from it to its PARAMETER block. Both
 * constructors register the link.
 */
#include "KORVparse/IRsuspload1d.h"

namespace KORVparse {

IRsuspload1d::IRsuspload1d(InputBlock* logicalParent)
    : LinkedBlock("SUSPENDED_LOAD", logicalParent, false, false) {
  defineTags();
  // Only the logical constructor adds the definition of the sub-block; the actual one just
  // registers the link.
  addLogicalBlock(std::make_unique<IRsuspparam1d>(this));
  linkSubBlocks();
}

IRsuspload1d::IRsuspload1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

// The name must match the one IRsuspparam1d passes to its base class.
void IRsuspload1d::linkSubBlocks() { links_.single("PARAMETER", susp_param_ptr, "susp_param_ptr"); }

std::string IRsuspload1d::getShortDescription() const {
  return "In this block all information needed for suspended load transport simulation is "
         "described. ";
}

std::unique_ptr<InputBlock> IRsuspload1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspload1d>(actualParent);
}

void IRsuspload1d::defineTags() {}

}  // namespace KORVparse
