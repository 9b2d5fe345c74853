#include "KORVparse/subsurface/IRsoilSub.h"

#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRsoilSub::IRsoilSub(InputBlock* logicalParent)
    : LinkedBlock("SOIL_DEF", logicalParent, true, true),
      zone_(Korvella::defaults::subsurface::soilZone) {
  defineTags();
  addKeyTagName("zone");
  addLogicalBlock(std::make_unique<IRzoneSub>(this));
  linkSubBlocks();
}

IRsoilSub::IRsoilSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), zone_(Korvella::defaults::subsurface::soilZone) {
  defineTags();
  addKeyTagName("zone");
  linkSubBlocks();
}

void IRsoilSub::linkSubBlocks() { links_.single("ZONE", zoneSub_ptr_, "zoneSub_ptr_"); }

std::string IRsoilSub::getShortDescription() const {
  return "Defines a soil of the subsurface simulation and the zone it applies to.";
}

std::unique_ptr<InputBlock> IRsoilSub::createActual(InputBlock* actualParent) {
  return makeActual<IRsoilSub>(actualParent);
}

void IRsoilSub::defineTags() {
  addLogicalTag(std::make_unique<InputTagString>(
      "zone",
      "Name of the soil zone (a ZONE of the GEOMETRY block) to which the soil's kf-value and "
      "retention model apply.",
      "", Korvella::defaults::subsurface::soilZone, this, false, false, initRestrictedValues(false),
      &zone_, nullptr));
}

}  // namespace KORVparse
