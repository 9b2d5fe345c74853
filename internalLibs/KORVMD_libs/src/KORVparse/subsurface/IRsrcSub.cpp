/*
 * Defines the optional, single SOURCE block, a pure container that gathers its EXTERNAL_SOURCE
 * children in extsrc_ptrV. The logical constructor declares the child type, and both constructors
 * register the vector of their own object.
 */
#include "KORVparse/subsurface/IRsrcSub.h"

namespace KORVparse {

IRsrcSub::IRsrcSub(InputBlock* logicalParent) : LinkedBlock("SOURCE", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRextsrcSub>(this));
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

IRsrcSub::IRsrcSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

std::string IRsrcSub::getShortDescription() const {
  return "The SOURCE block is a container for EXTERNAL_SOURCE blocks. They are used for "
         "additional sources or sinks, sometimes used instead of flux boundary conditions. ";
}

std::string IRsrcSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   SOURCE\n"
         "   {\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsrcSub::createActual(InputBlock* actualParent) {
  return makeActual<IRsrcSub>(actualParent);
}

// The block has no tags of its own, which is why neither constructor calls this. A tag added here
// would need that call in both.
void IRsrcSub::defineTags() {}

}  // namespace KORVparse
