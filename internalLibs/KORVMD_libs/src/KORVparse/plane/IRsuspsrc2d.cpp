/*
 * Describes the container for external suspended sources, which has no tags of its own and just
 * holds inner blocks. The logical constructor adds the template of the inner block, and both
 * constructors tie its name to extsrc_ptrV, through which the sources are reached.
 */
#include "KORVparse/plane/IRsuspsrc2d.h"

namespace KORVparse {

IRsuspsrc2d::IRsuspsrc2d(InputBlock* logicalParent)
    : LinkedBlock("SOURCE", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRsuspextsrc2d>(this));
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

IRsuspsrc2d::IRsuspsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // The vector belongs to this object, so it needs its own link; the inner template is added on
  // the logical block only.
  links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV");
}

std::string IRsuspsrc2d::getShortDescription() const {
  return "The SOURCE block for suspended load contains external sources for local suspended "
         "load inflow. For each such external source, a new inner EXTERNAL_SOURCE block has to "
         "be defined. ";
}

std::string IRsuspsrc2d::getExample() const {
  return "SUSPENDED_LOAD\n"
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

std::unique_ptr<InputBlock> IRsuspsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspsrc2d>(actualParent);
}

void IRsuspsrc2d::defineTags() {}

}  // namespace KORVparse
