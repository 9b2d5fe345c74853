#include "KORVparse/plane/IRfriction2d.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRfriction2d::IRfriction2d(InputBlock* logicalParent)
    : InputBlock("FRICTION", logicalParent, false, false) {
  defineTags();
}

IRfriction2d::IRfriction2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRfriction2d::getShortDescription() const {
  return "The flow-resistance law of the 2D region.";
}

std::unique_ptr<InputBlock> IRfriction2d::createActual(InputBlock* actualParent) {
  return makeActual<IRfriction2d>(actualParent);
}

void IRfriction2d::defineTags() {
  addLogicalTag(textTag("type", "flow-resistance law", "", "", this, &type));
  addLogicalTag(textTag("grain_size_friction", "friction from the grain size of the bed", "no",
                        "no", this, &grainSizeFriction, {"yes", "no"}));
  addLogicalTag(realTag("strickler_factor", "factor of the grain-size Strickler value", "21.1",
                        "21.1", this, &stricklerFactor));
  addLogicalTag(realTag("roughness_factor", "factor of the grain-size roughness height", "3.0",
                        "3.0", this, &roughnessFactor));
  addLogicalTag(
      realTag("fixed_bed_d90", "d90 of the fixed bed", "10.0", "10.0", this, &fixedBedD90, "[mm]"));
}

}  // namespace KORVparse
