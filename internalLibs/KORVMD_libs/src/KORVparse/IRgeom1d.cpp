/*
 * Reads the ordered list of cross-section names of a 1D chain and turns a name into its position
 * in that list.
 */
#include "KORVparse/IRgeom1d.h"

#include "KORVparse/TagMakers.h"

#include <algorithm>

namespace KORVparse {

IRgeom1d::IRgeom1d(InputBlock* logicalParent) : InputBlock("GEOMETRY", logicalParent, true, false) {
  defineTags();
}

IRgeom1d::IRgeom1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRgeom1d::getShortDescription() const {
  return "The geometry of the 1D river chain: its cross sections.";
}

std::unique_ptr<InputBlock> IRgeom1d::createActual(InputBlock* actualParent) {
  return makeActual<IRgeom1d>(actualParent);
}

void IRgeom1d::defineTags() {
  addLogicalTag(wordListTag("cross_section_order",
                            "the cross sections of the chain, upstream first", this,
                            &crossSectionOrder));
}

// A linear search from the front, so a name listed twice yields its first place. With the list A,
// B, C the name B gives 1, while b gives -1 because case counts.
int IRgeom1d::getCrossSectionIndex(const std::string& name) const {
  const auto it = std::find(crossSectionOrder.begin(), crossSectionOrder.end(), name);
  return it == crossSectionOrder.end() ? -1 : static_cast<int>(it - crossSectionOrder.begin());
}

}  // namespace KORVparse
