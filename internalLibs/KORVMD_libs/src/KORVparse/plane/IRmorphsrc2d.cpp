/*
 * Defines the container block for the bed's external sources and sinks, which has no settings of
 * its own. The definition registers the EXTERNAL_SOURCE block as its child, and an actual block
 * collects the sources read from the input in its list of pointers.
 */
#include "KORVparse/plane/IRmorphsrc2d.h"

namespace KORVparse {

IRmorphsrc2d::IRmorphsrc2d(InputBlock* logicalParent)
    : LinkedBlock("SOURCE", logicalParent, false, false) {
  // Only the definition declares which child block may occur. The list itself is linked in both
  // constructors, because each object has its own vector.
  addLogicalBlock(std::make_unique<IRmorphextsrc2d>(this));
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

IRmorphsrc2d::IRmorphsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

std::string IRmorphsrc2d::getShortDescription() const {
  return "The SOURCE block holds external sources or sinks, which can be attached to any "
         "computational element(s) through their node ids. An external source adds bed material "
         "to the soil or removes it from the soil. Each external source needs an inner "
         "EXTERNAL_SOURCE block of its own. ";
}

std::string IRmorphsrc2d::getExample() const {
  return "MORPHOLOGY\n"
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

std::unique_ptr<InputBlock> IRmorphsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphsrc2d>(actualParent);
}

// Empty because the block takes only sub-blocks, and neither constructor calls it.
void IRmorphsrc2d::defineTags() {}

}  // namespace KORVparse
