/*
 * Groups the sub-blocks of bed-load transport and checks what a single sub-block cannot see,
 * namely whether its siblings use the same strings. The definition registers the permitted
 * sub-block types; an actual block registers none and only sets up its links. Both go through
 * linkSubBlocks, which ties keywords to typed members, and validate and addDefaultTags then work
 * on those members instead of searching the tree.
 */
#include "KORVparse/plane/IRbedload2d.h"

#include "KORVparse/plane/IRmorph2d.h"

namespace KORVparse {

IRbedload2d::IRbedload2d(InputBlock* logicalParent)
    : LinkedBlock("BEDLOAD", logicalParent, false, false) {
  // The sub-block definitions are created here and handed over by unique_ptr, so this block's tree
  // owns them. A new kind of sub-block needs an entry here and, to be reachable through a typed
  // member, one in linkSubBlocks.
  addLogicalBlock(std::make_unique<IRbedloadFormula2d>(this));
  addLogicalBlock(std::make_unique<IRbedparameter2d>(this));
  addLogicalBlock(std::make_unique<IRbedbndr2d>(this));
  addLogicalBlock(std::make_unique<IRbedloadDirection>(this));
  addLogicalBlock(std::make_unique<IRbedinnerbndr2d>(this));
  linkSubBlocks();
}

IRbedload2d::IRbedload2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // The cast yields null for a parent of another type, and the assertion catches that. It needs
  // the full definition of IRmorph2d, hence the include above.
  parent_ = dynamic_cast<IRmorph2d*>(actualParent);
  KORV_ASSERT(parent_ != nullptr, "KORVparse/plane/IRbedload2d",
              "this->parent_ != nullptr");
  linkSubBlocks();
}

// The keywords must match those the sub-blocks pass to their own constructors. A repeatable block
// such as INNER_BOUNDARY needs a list; a block that occurs once, such as FORMULA, takes a single
// pointer.
void IRbedload2d::linkSubBlocks() {
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.single("PARAMETER", parameter_ptr, "parameter_ptr");
  links_.list("DIRECTION", lat_bedload_ptrV, "lat_bedload_ptrV");
  links_.list("INNER_BOUNDARY", bedinnerbndr_ptrV, "bedinnerbndr_ptrV");
  links_.single("FORMULA", formula_ptr, "formula_ptr");
}

std::string IRbedload2d::getShortDescription() const {
  return "Defines all needed data for bed load transport. If this block does not exist, no bed "
         "load transport will be simulated.";
}

std::string IRbedload2d::getLongDescription() const {
  return "This block contains only inner blocks; no variables have to be set in it.";
}

std::string IRbedload2d::getExample() const {
  std::string example =
      "MORPHOLOGY\n{\n   BEDMATERIAL\n   {\n      [...]\n   }\n   BEDLOAD\n   {\n";
  for (const char* keyword : {"PARAMETER", "FORMULA", "DIRECTION", "BOUNDARY"})
    example += std::string("      ") + keyword + "\n      {\n         [...]\n      }\n";
  return example + "   }\n}\n";
}

void IRbedload2d::addDefaultTags() {
  // Creating the block before the inherited call means that call already finds PARAMETER in place.
  if (parameter_ptr == nullptr) createBlock("PARAMETER", "", 0);
  LinkedBlock::addDefaultTags();
}

int IRbedload2d::validate() {
  int errors = InputBlock::validate();
  // Stands before the early return, so the recommendation appears even when the inherited checks
  // found errors. Warnings do not change the returned count.
  if (lat_bedload_ptrV.empty())
    addWarning(
        "No block DIRECTION is defined in block BEDLOAD. For morphological simulations a "
        "block DIRECTION of type 'lateral_bed_slope' is recommended.");
  if (errors > 0) return errors;
  if (bndr_ptrV.empty())
    addWarning(
        "No BOUNDARY block has been defined for BEDLOAD. Undefined boundaries are "
        "automatically treated as 'wall'.");
  // j starts after i, so a pair is compared once and no boundary meets itself. Three boundaries
  // with one name give three errors, for the pairs 0-1, 0-2 and 1-2.
  for (std::size_t i = 0; i < bndr_ptrV.size(); ++i)
    for (std::size_t j = i + 1; j < bndr_ptrV.size(); ++j)
      if (bndr_ptrV[i]->string_name == bndr_ptrV[j]->string_name) {
        addError("Two morphologic boundaries share the same boundary_string_name '" +
                 bndr_ptrV[i]->string_name +
                 "' Every BOUNDARY needs a unique boundary_string_name assigned.");
        ++errors;
      }
  for (std::size_t i = 0; i < bedinnerbndr_ptrV.size(); ++i)
    for (std::size_t j = i + 1; j < bedinnerbndr_ptrV.size(); ++j) {
      const IRbedinnerbndr2d& a = *bedinnerbndr_ptrV[i];
      const IRbedinnerbndr2d& b = *bedinnerbndr_ptrV[j];
      // The four comparisons also catch a string that is the outflow of one block and the inflow
      // of another. A pair counts as one error even if both of its strings coincide.
      if (b.string_name1 == a.string_name1 || b.string_name2 == a.string_name1 ||
          b.string_name1 == a.string_name2 || b.string_name2 == a.string_name2) {
        addError(
            "Two inner boundaries share the same boundary_string_name... Every INNER "
            "BOUNDARY needs a unique boundary_string_name assigned.");
        ++errors;
      }
    }
  return errors;
}

std::unique_ptr<InputBlock> IRbedload2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedload2d>(actualParent);
}

// Empty because the block has no variables of its own; the constructors above do not call it.
void IRbedload2d::defineTags() {}

}  // namespace KORVparse
