/*
 * Sets up the optional, repeatable KORVSUB block, whose mandatory region_name tag also serves as
 * its key tag.
 */
#include "KORVparse/IRkorvSub.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRkorvSub::IRkorvSub(InputBlock* logicalParent)
    : InputBlock("KORVSUB", logicalParent, false, true) {
  defineTags();
  // The key name must match the tag defined in defineTags, and both constructors register it after
  // that call, so renaming the tag means changing three places.
  addKeyTagName("region_name");
}

IRkorvSub::IRkorvSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("region_name");
}

std::string IRkorvSub::getShortDescription() const {
  return "This block includes all information for a subsurface simulation.";
}

std::unique_ptr<InputBlock> IRkorvSub::createActual(InputBlock* actualParent) {
  return makeActual<IRkorvSub>(actualParent);
}

void IRkorvSub::defineTags() {
  addLogicalTag(oneWordTag("region_name", "name of the subsurface region", "", "", this,
                           &regionName, Presence::Mandatory));
}

}  // namespace KORVparse
