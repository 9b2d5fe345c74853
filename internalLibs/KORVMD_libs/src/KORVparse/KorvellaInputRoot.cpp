/*
 * Forms the top of the command-file tree and keeps typed pointers to its PROJECT and DOMAIN
 * blocks. addBlock sets a pointer before the base class takes over the child, and deleteBlock
 * clears it before the base class removes the child, so both must stay in step with the base
 * class's list.
 */
#include "KORVparse/KorvellaInputRoot.h"

#include "KORVcore/Assertions.h"

namespace KORVparse {

// The root has no parent, hence the null pointer.
KorvellaInputRoot::KorvellaInputRoot() : InputBlock("KORVELLA", nullptr, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRproject>(this));
  addLogicalBlock(std::make_unique<IRdomain>(this));
}

KorvellaInputRoot::KorvellaInputRoot(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string KorvellaInputRoot::getShortDescription() const {
  return "In the logic of the input syntax, the KORVELLA command file represents the "
         "encapsulating root block containing the subblocks PROJECT and DOMAIN which define the "
         "setup of your simulation.";
}

void KorvellaInputRoot::addBlock(std::unique_ptr<InputBlock> child) {
  const std::string& name = child->getName();
  if (name == "PROJECT") {
    // A second PROJECT would overwrite the pointer to the first, so the slot must still be empty.
    KORVMD_ASSERT(proj_ptr == nullptr, "");
    proj_ptr = dynamic_cast<IRproject*>(child.get());
    KORVMD_ASSERT(proj_ptr != nullptr, "");
  } else if (name == "DOMAIN") {
    KORVMD_ASSERT(dom_ptr == nullptr, "");
    dom_ptr = dynamic_cast<IRdomain*>(child.get());
    KORVMD_ASSERT(dom_ptr != nullptr, "");
  } else {
    KORVMD_ASSERT(false, "unknown block named " + name);
  }
  // This comes last because the move empties child, which the casts above still need.
  InputBlock::addBlock(std::move(child));
}

void KorvellaInputRoot::deleteBlock(InputBlock* child) {
  const std::string& name = child->getName();
  if (name == "PROJECT")
    proj_ptr = nullptr;
  else if (name == "DOMAIN")
    dom_ptr = nullptr;
  else
    KORVMD_ASSERT(false, "unknown block named " + name);
  // The pointer is cleared first, since name refers to the child and must not be read once it is
  // gone.
  InputBlock::deleteBlock(child);
}

std::unique_ptr<InputBlock> KorvellaInputRoot::logicalClone() const {
  return std::make_unique<KorvellaInputRoot>();
}

std::unique_ptr<InputBlock> KorvellaInputRoot::createActual(InputBlock* actualParent) {
  return makeActual<KorvellaInputRoot>(actualParent);
}

void KorvellaInputRoot::defineTags() {}

}  // namespace KORVparse
