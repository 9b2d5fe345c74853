/*
 * Sets up the mandatory, single BEDMATERIAL block as a logical block, the pattern, and as an
 * actual block created under a given parent.
 */
#include "KORVparse/IRbedmat1d.h"

namespace KORVparse {

IRbedmat1d::IRbedmat1d(InputBlock* logicalParent)
    : LinkedBlock("BEDMATERIAL", logicalParent, true, false) {
  defineTags();
  // Added in the logical block only, whereas the link to grncls_ptr is set up in both, since each
  // object has its own pointer.
  addLogicalBlock(std::make_unique<IRgrainclass>(this));
  linkSubBlocks();
}

IRbedmat1d::IRbedmat1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRbedmat1d::linkSubBlocks() { links_.single("GRAIN_CLASS", grncls_ptr, "grncls_ptr"); }

std::string IRbedmat1d::getShortDescription() const {
  return "The bed material of the 1D region: grain classes, mixtures and soils.";
}

std::unique_ptr<InputBlock> IRbedmat1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedmat1d>(actualParent);
}

void IRbedmat1d::defineTags() {}

}  // namespace KORVparse
