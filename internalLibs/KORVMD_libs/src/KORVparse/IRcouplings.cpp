/*
 * Gathers the couplings of a domain under one optional block, with a common PARAMETER block and
 * two repeatable kinds of coupling. The logical constructor adds one pattern per kind, and
 * linkSubBlocks then ties each keyword to a typed member in the logical and the actual block
 * alike.
 */
#include "KORVparse/IRcouplings.h"

namespace KORVparse {

IRcouplings::IRcouplings(InputBlock* logicalParent)
    : LinkedBlock("COUPLINGS", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRcouplingparam>(this));
  addLogicalBlock(std::make_unique<IRcoupling>(this));
  addLogicalBlock(std::make_unique<IRcouplingLateral>(this));
  linkSubBlocks();
}

IRcouplings::IRcouplings(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRcouplings::linkSubBlocks() {
  links_.single("PARAMETER", coupling_param_ptr, "coupling_param_ptr");
  // COUPLING and COUPLING_LATERAL are declared repeatable by their own constructors, hence lists
  // here.
  links_.list("COUPLING", coupling_ptrV, "coupling_ptrV");
  links_.list("COUPLING_LATERAL", couplingLateral_ptrV, "couplingLateral_ptrV");
}

std::string IRcouplings::getShortDescription() const {
  return "Defines the couplings between the regions of the domain.";
}

std::unique_ptr<InputBlock> IRcouplings::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplings>(actualParent);
}

void IRcouplings::defineTags() {}

}  // namespace KORVparse
