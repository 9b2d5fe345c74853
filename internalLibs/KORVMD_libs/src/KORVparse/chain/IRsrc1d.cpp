/*
 * Sets up the SOURCE block as a container for EXTERNAL_SOURCE blocks. The definition block
 * registers the child definition, and both constructors call linkSubBlocks() to tie the child name
 * to the list extsrc_ptrV.
 */
#include "KORVparse/chain/IRsrc1d.h"

#include "KORVparse/chain/IRhydr1d.h"

namespace KORVparse {

IRsrc1d::IRsrc1d(InputBlock* logicalParent) : LinkedBlock("SOURCE", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRextsrc1d>(this));
  linkSubBlocks();
}

IRsrc1d::IRsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // Only an actual block takes its parent as IRhydr1d; the definition keeps the null pointer.
  parent_ = actualParentAs<IRhydr1d>(*this);
  linkSubBlocks();
}

void IRsrc1d::linkSubBlocks() { links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV"); }

std::string IRsrc1d::getShortDescription() const { return "This block defines all local sources."; }

std::string IRsrc1d::getLongDescription() const {
  return "With the keyword SOURCE are declared the sources and sinks in the computational "
         "region. ";
}

std::string IRsrc1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   SOURCE\n"
         "   {\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsrc1d>(actualParent);
}

// Empty because the block has no tags of its own; its content lies in the sub-blocks.
void IRsrc1d::defineTags() {}

}  // namespace KORVparse
