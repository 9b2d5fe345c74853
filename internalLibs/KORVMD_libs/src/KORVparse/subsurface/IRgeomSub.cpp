#include "KORVparse/subsurface/IRgeomSub.h"

namespace KORVparse {

IRgeomSub::IRgeomSub(InputBlock* logicalParent)
    : LinkedBlock("GEOMETRY", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRzoneSub>(this));
  linkSubBlocks();
}

IRgeomSub::IRgeomSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

void IRgeomSub::linkSubBlocks() { links_.list("ZONE", zones_ptrV, "zones_ptrV"); }

std::string IRgeomSub::getShortDescription() const {
  return "Defines the structured 3D lattice of the subsurface simulation and its zones.";
}

std::unique_ptr<InputBlock> IRgeomSub::createActual(InputBlock* actualParent) {
  return makeActual<IRgeomSub>(actualParent);
}

void IRgeomSub::defineTags() {}

}  // namespace KORVparse
