#include "KORVparse/plane/IRbedload2d.h"

namespace KORVparse {

IRbedload2d::IRbedload2d(InputBlock* logicalParent)
    : LinkedBlock("BEDLOAD", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRbedloadFormula2d>(this));
  linkSubBlocks();
}

IRbedload2d::IRbedload2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRbedload2d::linkSubBlocks() { links_.single("FORMULA", formula_ptr, "formula_ptr"); }

std::string IRbedload2d::getShortDescription() const {
  return "Bed-load transport of the 2D region.";
}

std::unique_ptr<InputBlock> IRbedload2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedload2d>(actualParent);
}

void IRbedload2d::defineTags() {}

}  // namespace KORVparse
