/*
 * Turns the ratio of shear velocity to settling velocity into a suspension factor by one of two
 * relations, and picks the relation from a keyword.
 */
#include "KORVroot/TransportTypeFactor.h"

#include "physics/Suspension.h"

namespace Korvella {

double TransportTypeFactorVanRijn::computeFactor(double shearVelocity,
                                                 double settlingVelocity) const {
  // The settling velocity is a divisor and must not be zero. With u* = 0.02 and w = 0.01 the ratio
  // is 2.
  return physics::vanRijnSuspensionFactor(shearVelocity / settlingVelocity);
}

double TransportTypeFactorBagnold::computeFactor(double shearVelocity,
                                                 double settlingVelocity) const {
  return physics::bagnoldSuspensionFactor(shearVelocity / settlingVelocity, multiplier_);
}

std::unique_ptr<TransportTypeFactor> createTransportTypeFactor(const std::string& keyword) {
  if (keyword == "vanrijn") return std::make_unique<TransportTypeFactorVanRijn>();
  if (keyword == "bagnold") return std::make_unique<TransportTypeFactorBagnold>(1.0);
  // The keyword must match exactly, including case; callers have to test for the null pointer
  // before using the factor.
  return nullptr;
}

}  // namespace Korvella
