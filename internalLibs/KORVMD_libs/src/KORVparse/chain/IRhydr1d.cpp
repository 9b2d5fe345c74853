/*
 * Puts together the hydraulic part of a river chain from its sub-blocks and checks how they fit
 * each other. The definition registers the sub-blocks; definition and actual block alike then link
 * them to typed pointers and lists, on which validation and the lookups by name work. Validation
 * goes from the presence of both chain ends to comparisons between blocks, each step needing the
 * earlier ones to be free of errors.
 */
#include "KORVparse/chain/IRhydr1d.h"

#include "KORVparse/chain/IRcalc1d.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

namespace KORVparse {

namespace {

// The only block of blocks whose name (read by nameOf) equals name; null when none does.
template <typename Block, typename NameOf>
Block* uniqueNamed(const std::vector<Block*>& blocks, const std::string& name, NameOf nameOf,
                   const std::string& kind) {
  // The search goes on after a hit, since only a full pass shows that the name is unique.
  Block* found = nullptr;
  for (Block* block : blocks) {
    if (nameOf(*block) != name) continue;
    if (found != nullptr) korv::fail("The " + kind + " named " + name + " is not unique!");
    found = block;
  }
  return found;
}

}  // namespace

IRhydr1d::IRhydr1d(InputBlock* logicalParent)
    : LinkedBlock("HYDRAULICS", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRparam1d>(this));
  addLogicalBlock(std::make_unique<IRfriction1d>(this));
  addLogicalBlock(std::make_unique<IRbndr1d>(this));
  addLogicalBlock(std::make_unique<IRic1d>(this));
  addLogicalBlock(std::make_unique<IRsrc1d>(this));
  addLogicalBlock(std::make_unique<IRinnerboundary1d>(this));
  linkSubBlocks();
}

IRhydr1d::IRhydr1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // Only an actual block sets parent_ here; the definition has no actual region above it.
  parent_ = actualParentAs<IRcalc1d>(*this);
  linkSubBlocks();
}

// Ties each keyword to a member: single for a block that occurs once at most, list for the
// repeatable boundaries. The keywords must match the names under which the sub-blocks are defined.
void IRhydr1d::linkSubBlocks() {
  links_.single("PARAMETER", param_ptr, "param_ptr");
  links_.single("FRICTION", friction_ptr, "friction_ptr");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.list("INNER_BOUNDARY", innerbndr_ptrV, "innerbndr_ptrV");
  links_.single("INITIAL", ic_ptr, "ic_ptr");
  links_.single("SOURCE", src_ptr, "src_ptr");
}

std::string IRhydr1d::getShortDescription() const {
  return "Defines the hydraulic specifications for the simulation. This block contains only "
         "further sub blocks but no own variables. ";
}

std::string IRhydr1d::getExample() const {
  std::string example = "HYDRAULICS\n{\n";
  for (const char* keyword :
       {"BOUNDARY", "INNER_BOUNDARY", "INITIAL", "FRICTION", "SOURCE", "PARAMETER"})
    example += std::string("   ") + keyword + "\n   {\n      [...]\n   }\n";
  return example + "}\n";
}

int IRhydr1d::validate() {
  int errors = InputBlock::validate();
  if (errors != 0) return errors;
  bool upstream = false;
  bool downstream = false;
  for (const IRbndr1d* boundary : bndr_ptrV) {
    // Upper-casing makes the comparison independent of the spelling, so "upstream" and "Upstream"
    // both count. The boundaries may stand in any order.
    const std::string side = KORVtools::toUpperCase(boundary->area);
    upstream = upstream || side == "UPSTREAM";
    downstream = downstream || side == "DOWNSTREAM";
  }
  if (!upstream) {
    addError("The 'upstream' boundary condition is missing");
    ++errors;
  }
  if (!downstream) {
    addError("The 'downstream' boundary condition is missing");
    ++errors;
  }
  // This check can add errors, so the count is tested again before each warning. The warnings
  // themselves leave it unchanged.
  if (errors == 0) errors += checkTheEndsOfTheBoundaries();
  if (errors == 0) warnOfAMinimumDepthAboveEveryDepth();
  if (errors == 0) warnOfABackwaterStartBelowTheBed();
  if (errors == 0) warnOfABackwaterDischargeOffTheInflow();
  return errors;
}

std::unique_ptr<InputBlock> IRhydr1d::createActual(InputBlock* actualParent) {
  return makeActual<IRhydr1d>(actualParent);
}

void IRhydr1d::defineTags() {}

IRbndr1d* IRhydr1d::getBoundaryByName(const std::string& name) const {
  return uniqueNamed(
      bndr_ptrV, name, [](const IRbndr1d& block) { return block.name; }, "boundary");
}

// Gives null both without a SOURCE block, which holds the external sources, and when no source has
// this name; a name used twice fails in uniqueNamed.
IRextsrc1d* IRhydr1d::getSourceByName(const std::string& name) const {
  if (src_ptr == nullptr) return nullptr;
  return uniqueNamed(
      src_ptr->extsrc_ptrV, name, [](const IRextsrc1d& block) { return block.name_; }, "source");
}

// An inner boundary is identified by its first cross section, so two of them starting at the same
// one make this lookup fail.
IRinnerboundary1d* IRhydr1d::getInnerBoundaryByName(const std::string& name) const {
  return uniqueNamed(
      innerbndr_ptrV, name,
      [](const IRinnerboundary1d& block) { return block.cross_section_name_1_; }, "inner boundary");
}

}  // namespace KORVparse
