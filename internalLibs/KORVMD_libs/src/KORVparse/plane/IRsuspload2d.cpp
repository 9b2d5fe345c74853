#include "KORVparse/plane/IRsuspload2d.h"

namespace KORVparse {

IRsuspload2d::IRsuspload2d(InputBlock* logicalParent)
    : LinkedBlock("SUSPENDED_LOAD", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRsuspparam2d>(this));
  addLogicalBlock(std::make_unique<IRsuspbndr2d>(this));
  addLogicalBlock(std::make_unique<IRsuspinit2d>(this));
  addLogicalBlock(std::make_unique<IRsuspsrc2d>(this));
  linkSubBlocks();
}

IRsuspload2d::IRsuspload2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

void IRsuspload2d::linkSubBlocks() {
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.single("SOURCE", src_ptr, "src_ptr");
  links_.single("PARAMETER", susp_param_ptr, "susp_param_ptr");
  links_.single("INITIAL", susp_init_ptr, "susp_init_ptr");
}

std::string IRsuspload2d::getShortDescription() const {
  return "Defines all needed data for suspended transport. If this block does not exist, then no "
         "suspended transport will be simulated. ";
}

std::string IRsuspload2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      [...] \n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      [...] \n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   PARAMETER\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   SOURCE\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsuspload2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspload2d>(actualParent);
}

void IRsuspload2d::defineTags() {}

}  // namespace KORVparse
