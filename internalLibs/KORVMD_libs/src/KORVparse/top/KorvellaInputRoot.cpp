/*
 * Builds the root of the input tree. The default constructor creates the whole logical tree, as
 * the PROJECT and DOMAIN constructors add their own definitions in turn; the other constructor
 * makes an actual root from a logical master and only sets up the links.
 */
#include "KORVparse/top/KorvellaInputRoot.h"

namespace KORVparse {

KorvellaInputRoot::KorvellaInputRoot() : LinkedBlock("KORVELLA", nullptr, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRproject>(this));
  addLogicalBlock(std::make_unique<IRdomain>(this));
  links_.single("PROJECT", proj_ptr, "proj_ptr");
  links_.single("DOMAIN", dom_ptr, "dom_ptr");
}

KorvellaInputRoot::KorvellaInputRoot(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  links_.single("PROJECT", proj_ptr, "proj_ptr");
  links_.single("DOMAIN", dom_ptr, "dom_ptr");
}

std::string KorvellaInputRoot::getShortDescription() const {
  return "In the logic of the input syntax, the KORVELLA command file represents the "
         "encapsulating root block containing the subblocks PROJECT and DOMAIN which define the "
         "setup of your simulation.";
}

// Builds a fresh logical tree instead of copying this one, so changes made to this object do not
// carry over.
std::unique_ptr<InputBlock> KorvellaInputRoot::logicalClone() const {
  return std::make_unique<KorvellaInputRoot>();
}

std::unique_ptr<InputBlock> KorvellaInputRoot::createActual(InputBlock* actualParent) {
  return makeActual<KorvellaInputRoot>(actualParent);
}

void KorvellaInputRoot::defineTags() {}

}  // namespace KORVparse
