/*
 * Sets up the mandatory, single HYDRAULICS block of the 1D region, without tags or sub-blocks of
 * its own.
 */
#include "KORVparse/IRhydr1d.h"

#include "KORVparse/IRcalc1d.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

IRhydr1d::IRhydr1d(InputBlock* logicalParent)
    : InputBlock("HYDRAULICS", logicalParent, true, false) {
  defineTags();
}

// The parent is resolved to its concrete type here, once; the logical constructor leaves parent_
// null, so code that uses it needs an actual block.
IRhydr1d::IRhydr1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRcalc1d>(*this)) {
  defineTags();
}

std::string IRhydr1d::getShortDescription() const {
  return "The hydraulics of the 1D region: boundaries, structures, sources and initial conditions.";
}

std::unique_ptr<InputBlock> IRhydr1d::createActual(InputBlock* actualParent) {
  return makeActual<IRhydr1d>(actualParent);
}

void IRhydr1d::defineTags() {}

}  // namespace KORVparse
