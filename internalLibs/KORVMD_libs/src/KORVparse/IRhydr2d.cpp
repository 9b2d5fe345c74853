/*
 * Sets up the HYDRAULICS block of the 2D region and gives typed access to its FRICTION sub-block
 * and, in the actual block, to the enclosing region.
 */
#include "KORVparse/IRhydr2d.h"

#include "KORVparse/IRkorvplane.h"

namespace KORVparse {

IRhydr2d::IRhydr2d(InputBlock* logicalParent)
    : LinkedBlock("HYDRAULICS", logicalParent, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRfriction2d>(this));
  links_.single("FRICTION", friction_ptr, "friction_ptr");
}

IRhydr2d::IRhydr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  defineTags();
  // The link is set up again because friction_ptr belongs to this object; the logical block's link
  // fills only its own pointer.
  links_.single("FRICTION", friction_ptr, "friction_ptr");
}

std::string IRhydr2d::getShortDescription() const {
  return "The hydraulics of the 2D region: boundaries, structures, sources, friction and initial "
         "conditions.";
}

std::unique_ptr<InputBlock> IRhydr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRhydr2d>(actualParent);
}

void IRhydr2d::defineTags() {}

}  // namespace KORVparse
