/*
 * Builds the BEDLOAD block in two forms, a logical one that sets out the permitted FORMULA child
 * and actual ones made from it by createActual; both link formula_ptr to their child.
 */
#include "KORVparse/IRbedload1d.h"

namespace KORVparse {

IRbedload1d::IRbedload1d(InputBlock* logicalParent)
    : LinkedBlock("BEDLOAD", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRbedloadFormula1d>(this));
  linkSubBlocks();
}

IRbedload1d::IRbedload1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRbedload1d::linkSubBlocks() { links_.single("FORMULA", formula_ptr, "formula_ptr"); }

std::string IRbedload1d::getShortDescription() const {
  return "Bed-load transport of the 1D region.";
}

std::unique_ptr<InputBlock> IRbedload1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedload1d>(actualParent);
}

// Empty because the coefficients are tags of the FORMULA block.
void IRbedload1d::defineTags() {}

}  // namespace KORVparse
