/*
 * Sets up the repeatable BOUNDARY block, which defines no tags of its own and, in its actual form,
 * keeps a typed pointer to the enclosing block.
 */
#include "KORVparse/IRbndrExtern.h"

#include "KORVparse/IRkorvextern.h"

namespace KORVparse {

IRbndrExtern::IRbndrExtern(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, false, true) {
  defineTags();
}

// The cast needs the full IRkorvextern type; that header includes this block's header, which
// therefore only forward-declares the class.
IRbndrExtern::IRbndrExtern(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvextern>(*this)) {
  defineTags();
}

std::string IRbndrExtern::getShortDescription() const {
  return "A boundary through which the external program exchanges values.";
}

std::unique_ptr<InputBlock> IRbndrExtern::createActual(InputBlock* actualParent) {
  return makeActual<IRbndrExtern>(actualParent);
}

void IRbndrExtern::defineTags() {}

}  // namespace KORVparse
