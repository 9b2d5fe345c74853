#include "KORVparse/plane/IRoutput2d.h"

#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

IRoutput2d::IRoutput2d(InputBlock* logicalParent)
    : InputBlock("OUTPUT", logicalParent, true, false) {
  defineTags();
}

IRoutput2d::IRoutput2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  defineTags();
}

std::string IRoutput2d::getShortDescription() const { return "Output of the 2D simulation."; }

std::unique_ptr<InputBlock> IRoutput2d::createActual(InputBlock* actualParent) {
  return makeActual<IRoutput2d>(actualParent);
}

void IRoutput2d::defineTags() {}

}  // namespace KORVparse
