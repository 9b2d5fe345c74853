/*
 * Sets up the SOURCE container, whose content is its EXTERNAL_SOURCE children. The definition
 * constructor registers the child block's definition and links its name to extsrc_ptrV; the
 * constructor for an actual block, reached through createActual, takes its definition from the
 * logical master and repeats just the link.
 */
#include "KORVparse/plane/IRsrc2d.h"

namespace KORVparse {

IRsrc2d::IRsrc2d(InputBlock* logicalParent) : LinkedBlock("SOURCE", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRextsrc2d>(this));
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

IRsrc2d::IRsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // The link refers to this object's own extsrc_ptrV, so the definition's link cannot serve here.
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

std::string IRsrc2d::getShortDescription() const {
  return "The SOURCE block is a container for EXTERNAL_SOURCE blocks. They are used for "
         "additional sources or sinks, sometimes used instead of flux boundary conditions. ";
}

std::string IRsrc2d::getExample() const {
  return "HYDRAULICS\n"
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
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsrc2d>(actualParent);
}

void IRsrc2d::defineTags() {}

}  // namespace KORVparse
