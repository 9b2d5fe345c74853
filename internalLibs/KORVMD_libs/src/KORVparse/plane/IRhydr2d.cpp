/*
 * Gathers the sub-blocks of HYDRAULICS, checks what can only be seen by comparing them, and finds
 * boundaries and sources by name for other code. The sub-blocks are reached through pointers and
 * lists that linkSubBlocks() ties to their keywords. Validation goes from the inherited checks to
 * the uniqueness of string names, and only then to the checks that need an error-free block.
 */
#include "KORVparse/plane/IRhydr2d.h"

#include "KORVparse/plane/IRkorvplane.h"

#include "KORVcore/Settings.h"
#include "KorvException.h"

namespace KORVparse {

// Only the definition adds the logical sub-blocks. Each needs a link of the same keyword in
// linkSubBlocks() to be reachable through a member.
IRhydr2d::IRhydr2d(InputBlock* logicalParent)
    : LinkedBlock("HYDRAULICS", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRparam2d>(this));
  addLogicalBlock(std::make_unique<IRfriction2d>(this));
  addLogicalBlock(std::make_unique<IRbndr2d>(this));
  addLogicalBlock(std::make_unique<IRinnerboundary2d>(this));
  addLogicalBlock(std::make_unique<IRturbulence2d>(this));
  addLogicalBlock(std::make_unique<IRic2d>(this));
  addLogicalBlock(std::make_unique<IRsrc2d>(this));
  linkSubBlocks();
}

IRhydr2d::IRhydr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  linkSubBlocks();
}

// Blocks that may occur several times, BOUNDARY and INNER_BOUNDARY, go into lists; the others get
// one pointer, which callers test for null where the block may be absent.
void IRhydr2d::linkSubBlocks() {
  links_.single("PARAMETER", param_ptr, "param_ptr");
  links_.single("FRICTION", friction_ptr, "friction_ptr");
  links_.single("INITIAL", ic_ptr, "ic_ptr");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.list("INNER_BOUNDARY", innerbndr_ptrV, "innerbndr_ptrV");
  links_.single("SOURCE", src_ptr, "src_ptr");
  links_.single("TURBULENCE_MODEL", turbulence_ptr, "turbulence_ptr");
}

std::string IRhydr2d::getShortDescription() const {
  return "Defines the hydraulic specifications for the simulation. This block contains only "
         "further sub blocks but no own variables.";
}

std::string IRhydr2d::getExample() const {
  std::string example = "HYDRAULICS\n{\n";
  for (const char* keyword :
       {"BOUNDARY", "INNER_BOUNDARY", "INITIAL", "SOURCE", "FRICTION", "PARAMETER"})
    example += std::string("   ") + keyword + "\n   {\n      [...]\n   }\n";
  return example + "}\n";
}

// Returns the number of errors. A missing BOUNDARY is only a warning, given when the settings ask
// for notes on sound models, and does not change the result.
int IRhydr2d::validate() {
  int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // A closed basin is sound: said once on the road, by its setup.
  if (bndr_ptrV.empty() && Korvella::getSettings().notesOnSoundModels)
    addWarning(
        "No BOUNDARY block has been defined for HYDRAULICS. Undefined boundaries are "
        "automatically treated as 'wall'.");
  // Starting b after a compares each pair once and never a boundary with itself.
  for (std::size_t a = 0; a < bndr_ptrV.size(); ++a)
    for (std::size_t b = a + 1; b < bndr_ptrV.size(); ++b)
      if (bndr_ptrV[a]->string_name_ == bndr_ptrV[b]->string_name_) {
        addError("Two hydraulic boundaries share the same boundary_string_name '" +
                 bndr_ptrV[a]->string_name_ +
                 "' Every BOUNDARY needs a unique boundary_string_name assigned.");
        ++errors;
      }
  for (std::size_t a = 0; a < innerbndr_ptrV.size(); ++a)
    for (std::size_t b = a + 1; b < innerbndr_ptrV.size(); ++b) {
      const IRinnerboundary2d& first = *innerbndr_ptrV[a];
      const IRinnerboundary2d& second = *innerbndr_ptrV[b];
      // Each inner boundary has two strings, so the names are compared crosswise: blocks with
      // strings A, B and B, C clash over B.
      for (const std::string* name : {&first.string_name1_, &first.string_name2_})
        if (*name == second.string_name1_ || *name == second.string_name2_) {
          addError("Two inner boundaries share the same boundary_string_name '" + *name +
                   "' Every INNER BOUNDARY needs a unique boundary_string_name assigned.");
          ++errors;
          // One error per pair is enough: blocks with A, B and B, A would otherwise be reported
          // for both names.
          break;
        }
    }
  // The last two checks run only on a block without errors so far, the second only if the first
  // found none. The depth check adds nothing to the count.
  if (errors == 0) errors += refuseABoundaryOnAStructure();
  if (errors == 0) warnOfAMinimumDepthAboveEveryDepth();
  return errors;
}

std::unique_ptr<InputBlock> IRhydr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRhydr2d>(actualParent);
}

// The block has no variables of its own, so there are no tags to define.
void IRhydr2d::defineTags() {}

// Returns the first match and throws when there is none, so the result is never null for a
// boundary in the list. Names are compared exactly.
IRbndr2d* IRhydr2d::getBoundary(const std::string& name) const {
  for (IRbndr2d* boundary : bndr_ptrV)
    if (boundary->string_name_ == name) return boundary;
  throw KorvException("boundary " + name + " does not exist.");
}

// Only the first string identifies an inner boundary here; asking with the name of its second
// string throws unless another block has it as its first.
IRinnerboundary2d* IRhydr2d::getInnerBoundary(const std::string& name) const {
  for (IRinnerboundary2d* boundary : innerbndr_ptrV)
    if (boundary->string_name1_ == name) return boundary;
  throw KorvException("inner boundary " + name + " does not exist.");
}

// Unlike the boundary lookups, a name that is not found gives null, as does a missing SOURCE
// block. The loop runs on after a match so that a second source of the same name is noticed and
// throws.
IRextsrc2d* IRhydr2d::getExternalSource(const std::string& name) const {
  if (src_ptr == nullptr) return nullptr;
  IRextsrc2d* found = nullptr;
  for (IRextsrc2d* source : src_ptr->extsrc_ptrV) {
    if (source->name_ != name) continue;
    if (found != nullptr) throw KorvException("The source named " + name + " is not unique!");
    found = source;
  }
  return found;
}

// Both conditions must hold in the same boundary: dynamic_slope_ set on a type other than
// "hydrograph" does not count.
bool IRhydr2d::hasDynamicHydrograph() const {
  for (const IRbndr2d* boundary : bndr_ptrV)
    if (boundary->type_ == "hydrograph" && boundary->dynamic_slope_) return true;
  return false;
}

}  // namespace KORVparse
