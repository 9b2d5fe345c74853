#include "KORVroot/TransportTypeFactor.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

double TransportTypeFactorVanRijn::computeFactor(double shearVelocity,
                                                 double settlingVelocity) const {
  const double x = shearVelocity / settlingVelocity;
  if (x > 10.0) return 1.0;
  if (x < 0.4) return 0.0;
  return std::max(0.0, 0.325 * std::log(x) + 0.25);
}

double TransportTypeFactorBagnold::computeFactor(double shearVelocity,
                                                 double settlingVelocity) const {
  const double x = shearVelocity / settlingVelocity;
  if (x >= 10.0) return multiplier_;
  if (x <= 1.0) return 0.0;
  return (0.325 * std::log(x) + 0.25) * multiplier_;
}

std::unique_ptr<TransportTypeFactor> createTransportTypeFactor(const std::string& keyword) {
  if (keyword == "vanrijn") return std::make_unique<TransportTypeFactorVanRijn>();
  if (keyword == "bagnold") return std::make_unique<TransportTypeFactorBagnold>(1.0);
  return nullptr;
}

}  // namespace Korvella
