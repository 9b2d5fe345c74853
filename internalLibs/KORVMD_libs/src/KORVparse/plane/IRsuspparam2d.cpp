#include "KORVparse/plane/IRsuspparam2d.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRsuspparam2d::IRsuspparam2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
}

IRsuspparam2d::IRsuspparam2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRsuspparam2d::getShortDescription() const {
  return "Parameters of the suspended-load transport of the 2D region.";
}

std::unique_ptr<InputBlock> IRsuspparam2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspparam2d>(actualParent);
}

void IRsuspparam2d::defineTags() {
  addLogicalTag(integerTag("number_susp_fractions", "number of suspended grain fractions", "", "0",
                           this, &numberSuspFractions));
  addLogicalTag(realListTag("pickup_factors", "pickup factor of each suspended fraction", this,
                            &pickupFactors));
  addLogicalTag(
      textTag("sink_velocity_type", "settling-velocity formula", "", "", this, &sinkVelocityType));
  addLogicalTag(realListTag("settling_velocities", "settling velocity of each grain class", this,
                            &settlingVelocities, "[mm/s]"));
  addLogicalTag(realTag("corey_shape_factor", "Corey shape factor of the grains", "0.7", "0.7",
                        this, &coreyShapeFactor));
}

}  // namespace KORVparse
