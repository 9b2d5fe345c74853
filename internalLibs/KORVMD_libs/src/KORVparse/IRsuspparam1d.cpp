/*
 * Binds the pickup factor, the settling-velocity formula and the list of settling velocities to
 * the members of the block. Both constructors run defineTags, so each object's tags point to its
 * own members.
 */
#include "KORVparse/IRsuspparam1d.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRsuspparam1d::IRsuspparam1d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
}

IRsuspparam1d::IRsuspparam1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRsuspparam1d::getShortDescription() const {
  return "Parameters of the suspended-load transport of the 1D region.";
}

std::unique_ptr<InputBlock> IRsuspparam1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspparam1d>(actualParent);
}

void IRsuspparam1d::defineTags() {
  addLogicalTag(realTag("pickup_factor", "pickup factor of every grain class", "1.0", "1.0", this,
                        &pickupFactor));
  // The member has no initial text in the header, so "vanrijn" comes from this default alone.
  addLogicalTag(
      textTag("sink_velocity_type", "settling-velocity formula", "vanrijn", "vanrijn", this,
              &sinkVelocityType,
              {"vanrijn", "wuwang", "zhang", "user_defined_settling_velocities", "none"}));
  // Values are in mm/s: 0.01 m/s is written as 10.
  addLogicalTag(realListTag("settling_velocities", "settling velocity of each grain class", this,
                            &settlingVelocities, "[mm/s]"));
}

}  // namespace KORVparse
