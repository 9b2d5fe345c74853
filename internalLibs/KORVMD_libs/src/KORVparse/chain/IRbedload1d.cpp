/*
 * Gathers the sub-blocks of bed-load transport and checks what concerns the two boundaries
 * together. The definition adds one logical block for each keyword, and both constructors call
 * linkSubBlocks to connect the keywords with the typed members. validate goes in stages, each
 * relying on the one before: inherited checks, number of boundaries, different ends, and last the
 * kinds against their ends and the chain length.
 */
#include "KORVparse/chain/IRbedload1d.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"

#include <map>

namespace KORVparse {

IRbedload1d::IRbedload1d(InputBlock* logicalParent)
    : LinkedBlock("BEDLOAD", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRbedparameter1d>(this));
  addLogicalBlock(std::make_unique<IRbedloadFormula1d>(this));
  addLogicalBlock(std::make_unique<IRbedbndr1d>(this));
  linkSubBlocks();
}

IRbedload1d::IRbedload1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRmorph1d>(*this)) {
  linkSubBlocks();
}

// The keywords must equal those with which the sub-blocks are constructed, such as BOUNDARY in
// IRbedbndr1d.
void IRbedload1d::linkSubBlocks() {
  links_.single("PARAMETER", parameter_ptr, "parameter_ptr");
  links_.single("FORMULA", formula_ptr, "formula_ptr");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
}

std::string IRbedload1d::getShortDescription() const {
  return "Defines all needed data for bed load transport. ";
}

std::string IRbedload1d::getLongDescription() const {
  return "The block must be inserted when bed load is to be computed; without it no bed-load "
         "transport is simulated. It contains the BOUNDARY, PARAMETER and FORMULA blocks.";
}

std::string IRbedload1d::getExample() const {
  return "BEDLOAD\n{\n   BOUNDARY\n   {\n      [...]\n   }\n   BOUNDARY\n   {\n      [...]\n   }\n"
         "   PARAMETER\n   {\n      [...]\n   }\n   FORMULA\n   {\n      [...]\n   }\n}\n";
}

// Returns the number of errors, at most one for each boundary, and goes on after the first so that
// both ends are reported in one pass.
int IRbedload1d::checkEndKinds() {
  // The equilibrium and capacity kinds take their flux from the end cell's neighbour.
  static const std::map<std::string, std::string> endOf = {{"IOUp", "upstream"},
                                                           {"transport_capacity", "upstream"},
                                                           {"IODown", "downstream"},
                                                           {"coupling_IODown", "downstream"}};
  // Needs an actual block, as parent_ is null in the definition. Without a geometry oneSection
  // stays false and only the ends are checked.
  const IRgeom1d* geometry = parent_->parent_->geom_ptr;
  const bool oneSection = geometry != nullptr && geometry->cross_section_order_.size() == 1;
  int errors = 0;
  for (const IRbedbndr1d* boundary : bndr_ptrV) {
    const auto kind = endOf.find(boundary->type);
    // Kinds outside the table, such as wall, are not tied to an end here.
    if (kind == endOf.end()) continue;
    const std::string prefix =
        "The bed-load BOUNDARY of type '" + boundary->type + "' on the '" + boundary->string;
    if (boundary->string != kind->second) {
      addError(prefix + "' end: this type acts only at the " + kind->second + " end.");
      ++errors;
    } else if (oneSection) {
      addError(prefix +
               "' end needs a chain of at least two cross sections in "
               "'cross_section_order'.");
      ++errors;
    }
  }
  return errors;
}

int IRbedload1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  // Has to come before the accesses to elements 0 and 1 below.
  if (bndr_ptrV.size() != 2) {
    addError("Exactly two 'BOUNDARY' blocks are required. One 'upstream' and one 'downstream' ");
    return 1;
  }
  if (bndr_ptrV[0]->string == bndr_ptrV[1]->string) {
    addError("Both 'BOUNDARY' blocks are defined on boundary '" + bndr_ptrV[0]->string + "'");
    return 1;
  }
  return checkEndKinds();
}

std::unique_ptr<InputBlock> IRbedload1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedload1d>(actualParent);
}

// Empty because the block consists of sub-blocks only; the constructors do not call it.
void IRbedload1d::defineTags() {}

}  // namespace KORVparse
