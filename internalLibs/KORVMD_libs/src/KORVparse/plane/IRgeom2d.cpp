#include "KORVparse/plane/IRgeom2d.h"

#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

IRgeom2d::IRgeom2d(InputBlock* logicalParent) : InputBlock("GEOMETRY", logicalParent, true, false) {
  defineTags();
}

IRgeom2d::IRgeom2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  defineTags();
}

std::string IRgeom2d::getShortDescription() const {
  return "The geometry of the 2D region: its mesh and its strings.";
}

std::unique_ptr<InputBlock> IRgeom2d::createActual(InputBlock* actualParent) {
  return makeActual<IRgeom2d>(actualParent);
}

void IRgeom2d::defineTags() {}

bool IRgeom2d::hasStringDef(const std::string& name) const {
  return !findBlocksWithTag("STRINGDEF", "name", name).empty();
}

}  // namespace KORVparse
