#include "KORVparse/subsurface/IRzoneSub.h"

#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRzoneSub::IRzoneSub(InputBlock* logicalParent)
    : InputBlock("ZONE", logicalParent, false, true),
      name_(Korvella::defaults::subsurface::zoneName) {
  addKeyTagName("name");
  defineTags();
}

IRzoneSub::IRzoneSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), name_(Korvella::defaults::subsurface::zoneName) {
  addKeyTagName("name");
  defineTags();
}

std::string IRzoneSub::getShortDescription() const {
  return "Defines a zone of the subsurface lattice.";
}

std::unique_ptr<InputBlock> IRzoneSub::createActual(InputBlock* actualParent) {
  return makeActual<IRzoneSub>(actualParent);
}

void IRzoneSub::defineTags() {
  addLogicalTag(
      std::make_unique<InputTagString>("name", "Name of the zone, by which a soil refers to it.",
                                       "", Korvella::defaults::subsurface::zoneName, this, false,
                                       false, initRestrictedValues(false), &name_, nullptr));
}

}  // namespace KORVparse
