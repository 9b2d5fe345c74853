/*
 * Sets up the optional MORPHOLOGY block of the 1D region and gives typed access to its parameters,
 * bed material, bed load and suspended load. The logical constructor adds the four sub-block
 * patterns, and both constructors link them to their own pointers.
 */
#include "KORVparse/IRmorph1d.h"

#include "KORVparse/IRcalc1d.h"

namespace KORVparse {

IRmorph1d::IRmorph1d(InputBlock* logicalParent)
    : LinkedBlock("MORPHOLOGY", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRmorphparam1d>(this));
  addLogicalBlock(std::make_unique<IRbedmat1d>(this));
  addLogicalBlock(std::make_unique<IRbedload1d>(this));
  addLogicalBlock(std::make_unique<IRsuspload1d>(this));
  linkSubBlocks();
}

IRmorph1d::IRmorph1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRcalc1d>(*this)) {
  defineTags();
  linkSubBlocks();
}

void IRmorph1d::linkSubBlocks() {
  links_.single("PARAMETER", morphparam_ptr, "morphparam_ptr");
  // The keyword must equal the one the sub-block's constructor passes to its base, here
  // "BEDMATERIAL" in IRbedmat1d. That block is mandatory only within a MORPHOLOGY block, which may
  // itself be absent.
  links_.single("BEDMATERIAL", bedmat_ptr, "bedmat_ptr");
  links_.single("BEDLOAD", bedload_ptr, "bedload_ptr");
  links_.single("SUSPENDED_LOAD", susp_load_ptr, "susp_load_ptr");
}

std::string IRmorph1d::getShortDescription() const {
  return "This Block defines the morphologic specifications for the simulation.";
}

std::unique_ptr<InputBlock> IRmorph1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorph1d>(actualParent);
}

void IRmorph1d::defineTags() {}

}  // namespace KORVparse
